#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/asset.h"

namespace eng {

// PCM sound loaded from a WAV file (16-bit, mono or stereo).
class AudioClip : public Asset {
 public:
  static constexpr const char* kAssetKind = "audio clip";
  int sampleRate = 44100;
  int channels = 1;
  std::vector<std::int16_t> samples;  // interleaved
  float length() const {
    return samples.empty() ? 0.0f
                           : static_cast<float>(samples.size() / channels) / sampleRate;
  }
  void* handle = nullptr;  // device buffer, owned by the audio system
};
using ClipRef = std::shared_ptr<const AudioClip>;

}  // namespace eng
