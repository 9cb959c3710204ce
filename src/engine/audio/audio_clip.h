#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/asset.h"

namespace eng {

// A sound: PCM loaded from a WAV file (8-, 16-, 24- or 32-bit integer or 32/64-bit float samples,
// mono or stereo) or a short Ogg Vorbis file, kept as 16-bit samples; or a long Ogg Vorbis file
// (the music), kept encoded and decoded by the sound device while it plays, so that loading it
// costs no decoding and its PCM never sits in memory whole. Clips are shared by every world and
// device; the audio system keeps its own device buffers for them.
class AudioClip : public Asset {
 public:
  static constexpr const char* kAssetKind = "audio clip";
  int sampleRate = 44100;
  int channels = 1;
  std::vector<std::int16_t> samples;  // interleaved; empty for a streamed clip
  // A streamed clip: the Ogg file's bytes and the frames they hold.
  std::vector<std::uint8_t> encoded;
  std::size_t streamedFrames = 0;

  bool streamed() const { return !encoded.empty(); }
  std::size_t frames() const {
    if (streamed()) return streamedFrames;
    return channels > 0 ? samples.size() / channels : 0;
  }
  float length() const {
    return sampleRate > 0 ? static_cast<float>(static_cast<double>(frames()) / sampleRate) : 0.0f;
  }
};
using ClipRef = std::shared_ptr<const AudioClip>;

}  // namespace eng
