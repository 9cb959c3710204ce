#include "engine/audio/ogg.h"

#include <limits>

#include "engine/audio/vorbis_decoder.h"

namespace eng::audio {
namespace {

// Ten minutes of stereo at 48 kHz: far above any track the game ships, and a bound on what a
// damaged header can make the decoder allocate.
constexpr long long kMaxSamples = 10LL * 60 * 48000 * 2;

}  // namespace

std::shared_ptr<AudioClip> parseOgg(const std::uint8_t* data, std::size_t size,
                                    std::string& error) {
  if (size < 4 || data[0] != 'O' || data[1] != 'g' || data[2] != 'g' || data[3] != 'S') {
    error = "not an Ogg file (no OggS header)";
    return nullptr;
  }
  if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    error = "file too large for a sound";
    return nullptr;
  }
  VorbisStream s;
  if (!s.open(data, static_cast<int>(size), error)) return nullptr;
  if (s.channels() < 1 || s.channels() > 2) {
    error = std::to_string(s.channels()) + " channels (mono or stereo only)";
    return nullptr;
  }
  if (s.rate() < 8000 || s.rate() > 192000) {
    error = "sample rate " + std::to_string(s.rate()) + " Hz out of range";
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->sampleRate = s.rate();
  clip->channels = s.channels();
  const long long declared = s.lengthInFrames() * s.channels();
  if (declared > 0 && declared <= kMaxSamples)
    clip->samples.reserve(static_cast<std::size_t>(declared));
  std::int16_t buffer[4096];
  while (true) {
    const int frames = s.read(buffer, static_cast<int>(std::size(buffer)));
    if (frames < 0) {
      error = "damaged Vorbis data after " + std::to_string(clip->frames()) + " frames";
      return nullptr;
    }
    if (frames == 0) break;
    clip->samples.insert(clip->samples.end(), buffer, buffer + frames * s.channels());
    if (static_cast<long long>(clip->samples.size()) > kMaxSamples) {
      error = "longer than ten minutes";
      return nullptr;
    }
  }
  if (clip->samples.empty()) {
    error = "no audio in the stream";
    return nullptr;
  }
  return clip;
}

}  // namespace eng::audio
