/*
 * Wraps an stb_vorbis decoder that reads straight from the caller's memory; opening it caches the
 * channel count and rate, and reading relies on that cached count to interleave.
 */
#include "engine/audio/vorbis_decoder.h"

#include <stb_vorbis.h>

namespace eng::audio {

VorbisStream::~VorbisStream() {
  if (v_) stb_vorbis_close(static_cast<stb_vorbis*>(v_));
}

bool VorbisStream::open(const std::uint8_t* data, int size, std::string& error) {
  if (v_) stb_vorbis_close(static_cast<stb_vorbis*>(v_));
  // Cleared before the new attempt, so that after a failed open the destructor does not close the
  // old decoder again.
  v_ = nullptr;
  int code = 0;
  stb_vorbis* v = stb_vorbis_open_memory(data, size, &code, nullptr);
  if (!v) {
    error = "not a Vorbis stream or damaged (decoder error " + std::to_string(code) + ")";
    return false;
  }
  v_ = v;
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  channels_ = info.channels;
  rate_ = static_cast<int>(info.sample_rate);
  return true;
}

long long VorbisStream::lengthInFrames() const {
  return v_ ? static_cast<long long>(
                  stb_vorbis_stream_length_in_samples(static_cast<stb_vorbis*>(v_)))
            : 0;
}

int VorbisStream::read(std::int16_t* out, int capacity) {
  stb_vorbis* v = static_cast<stb_vorbis*>(v_);
  // The capacity counts samples, the result frames: 4096 stereo samples hold at most 2048 frames.
  const int frames = stb_vorbis_get_samples_short_interleaved(v, channels_, out, capacity);
  if (frames == 0 && stb_vorbis_get_error(v) != VORBIS__no_error) return -1;
  return frames;
}

}  // namespace eng::audio
