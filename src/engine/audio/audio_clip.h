#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/asset.h"

namespace eng {

// PCM sound loaded from a WAV file (8-, 16-, 24- or 32-bit integer or 32/64-bit float samples,
// mono or stereo), kept as 16-bit samples. Clips are shared by every world and device; the audio
// system keeps its own device buffers for them.
class AudioClip : public Asset {
 public:
  static constexpr const char* kAssetKind = "audio clip";
  int sampleRate = 44100;
  int channels = 1;
  std::vector<std::int16_t> samples;  // interleaved
  std::size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
  float length() const {
    return sampleRate > 0 ? static_cast<float>(static_cast<double>(frames()) / sampleRate) : 0.0f;
  }
};
using ClipRef = std::shared_ptr<const AudioClip>;

}  // namespace eng
