#include "engine/audio/ogg.h"

#include <limits>

#include "engine/audio/vorbis_decoder.h"

namespace eng::audio {
namespace {

// Ten minutes of stereo at 48 kHz: far above any track the game ships, and a bound on what a
// damaged header can make the decoder allocate.
constexpr long long kMaxSamples = 10LL * 60 * 48000 * 2;

// Opens the stream and checks what both forms of clip need of it.
bool openChecked(VorbisStream& s, const std::uint8_t* data, std::size_t size, std::string& error) {
  if (size < 4 || data[0] != 'O' || data[1] != 'g' || data[2] != 'g' || data[3] != 'S') {
    error = "not an Ogg file (no OggS header)";
    return false;
  }
  if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    error = "file too large for a sound";
    return false;
  }
  if (!s.open(data, static_cast<int>(size), error)) return false;
  if (s.channels() < 1 || s.channels() > 2) {
    error = std::to_string(s.channels()) + " channels (mono or stereo only)";
    return false;
  }
  if (s.rate() < 8000 || s.rate() > 192000) {
    error = "sample rate " + std::to_string(s.rate()) + " Hz out of range";
    return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<AudioClip> parseOgg(const std::uint8_t* data, std::size_t size,
                                    std::string& error) {
  VorbisStream s;
  if (!openChecked(s, data, size, error)) return nullptr;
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

std::shared_ptr<AudioClip> loadOgg(std::vector<std::uint8_t> bytes, double streamAfterSeconds,
                                   std::string& error) {
  long long frames = 0;
  int rate = 0, channels = 0;
  {
    VorbisStream s;
    if (!openChecked(s, bytes.data(), bytes.size(), error)) return nullptr;
    frames = s.lengthInFrames();
    rate = s.rate();
    channels = s.channels();
  }
  // A stream whose last page gives no length (cut short, damaged) is decoded whole, which
  // finds what is wrong with it or what of it plays.
  if (frames <= 0 || static_cast<double>(frames) <= streamAfterSeconds * rate)
    return parseOgg(bytes.data(), bytes.size(), error);
  if (frames * channels > kMaxSamples) {
    error = "longer than ten minutes";
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->sampleRate = rate;
  clip->channels = channels;
  clip->streamedFrames = static_cast<std::size_t>(frames);
  clip->encoded = std::move(bytes);
  return clip;
}

}  // namespace eng::audio
