/*
 * Turns a sound file into a clip, choosing the Ogg or the WAV path by the file name's ending. The
 * WAV path walks the chunks once, checks the format and notes where the samples lie, then converts
 * them all to 16-bit PCM. The conversion does no checks of its own: it relies on the format check
 * having accepted the encoding, sample width and block size. Failures come back as null with the
 * reason in the error string.
 */
#include "engine/audio/wav.h"

#include "engine/audio/ogg.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/platform/files.h"

namespace eng::audio {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::size_t kMaxFileBytes = 256u << 20;  // far above any sound the game ships

// Assembled byte by byte, so neither the host's byte order nor the alignment of p matters.
std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t u32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
// Bytes outside printable ASCII become '?', so a damaged chunk name cannot garble the error
// message.
std::string fourcc(const std::uint8_t* p) {
  std::string s(reinterpret_cast<const char*>(p), 4);
  for (char& c : s)
    if (c < 0x20 || c > 0x7e) c = '?';
  return s;
}

// Clamps to -1..1 before scaling, so the result always fits: 0.5 gives 16384, and -3 gives -32767.
std::int16_t fromFloat(double v) {
  // NaN passes both clamps below, since its comparisons are false, and has no meaningful rounded
  // value.
  if (!(v == v)) return 0;  // NaN
  if (v > 1) v = 1;
  if (v < -1) v = -1;
  return static_cast<std::int16_t>(std::lround(v * 32767.0));
}

struct Format {
  std::uint16_t tag = 0;
  int channels = 0;
  int rate = 0;
  int blockAlign = 0;
  int bits = 0;
};

bool readFormat(const std::uint8_t* p, std::uint32_t size, Format& f, std::string& error) {
  if (size < 16) {
    error = "fmt chunk too short (" + std::to_string(size) + " bytes)";
    return false;
  }
  f.tag = u16(p);
  f.channels = u16(p + 2);
  const std::uint32_t rate = u32(p + 4);
  f.blockAlign = u16(p + 12);
  f.bits = u16(p + 14);
  if (f.tag == kFormatExtensible) {
    if (size < 40) {
      error = "extensible fmt chunk too short (" + std::to_string(size) + " bytes)";
      return false;
    }
    // From here on the real encoding replaces the extensible tag, so the checks below and decode
    // see only PCM or float.
    f.tag = u16(p + 24);  // first two bytes of the sub-format GUID
  }
  if (f.tag != kFormatPcm && f.tag != kFormatFloat) {
    error = "unsupported sample encoding " + std::to_string(f.tag) + " (PCM or float only)";
    return false;
  }
  if (f.channels != 1 && f.channels != 2) {
    error = std::to_string(f.channels) + " channels (mono or stereo only)";
    return false;
  }
  // Checked while still unsigned, so a huge value cannot turn negative in the conversion to int.
  if (rate < 1000 || rate > 384000) {
    error = "sample rate " + std::to_string(rate) + " Hz out of range";
    return false;
  }
  f.rate = static_cast<int>(rate);
  const bool okBits = f.tag == kFormatPcm
                          ? (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32)
                          : (f.bits == 32 || f.bits == 64);
  if (!okBits) {
    error = std::to_string(f.bits) + "-bit " + (f.tag == kFormatPcm ? "PCM" : "float") +
            " samples are not supported";
    return false;
  }
  // Stereo 24-bit must give 2 * 24 / 8 = 6. This also rules out a zero block size, which parseWav
  // divides by, and lets it step through the samples without gaps.
  if (f.blockAlign != f.channels * f.bits / 8) {
    error = "block size " + std::to_string(f.blockAlign) + " does not match " +
            std::to_string(f.channels) + " channels of " + std::to_string(f.bits) + " bits";
    return false;
  }
  return true;
}

std::int16_t decode(const std::uint8_t* p, const Format& f) {
  if (f.tag == kFormatFloat) {
    if (f.bits == 32) {
      float v;
      const std::uint32_t bits = u32(p);
      std::memcpy(&v, &bits, sizeof v);
      return fromFloat(v);
    }
    const std::uint64_t bits = u32(p) | static_cast<std::uint64_t>(u32(p + 4)) << 32;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return fromFloat(v);
  }
  switch (f.bits) {
    case 8:
      // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and
      // 255 becomes 32512.
      return static_cast<std::int16_t>((p[0] - 128) * 256);
    case 16:
      return static_cast<std::int16_t>(u16(p));
    case 24:
      return static_cast<std::int16_t>(u16(p + 1));  // the top 16 of 24 bits
    default:
      return static_cast<std::int16_t>(u16(p + 2));  // the top 16 of 32 bits
  }
}

}  // namespace

std::shared_ptr<AudioClip> parseWav(const std::uint8_t* data, std::size_t size,
                                    std::string& error) {
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
    error = "not a WAV file (no RIFF/WAVE header)";
    return nullptr;
  }
  Format fmt;
  bool haveFormat = false;
  const std::uint8_t* samples = nullptr;
  std::size_t sampleBytes = 0;
  // The RIFF size is often wrong in the wild; the chunks themselves are checked against the file.
  std::size_t at = 12;
  while (at + 8 <= size) {
    const std::uint8_t* chunk = data + at;
    const std::uint32_t len = u32(chunk + 4);
    // The loop condition guarantees at + 8 <= size, so the subtraction cannot wrap; comparing this
    // way also avoids overflow from adding a huge length.
    if (len > size - at - 8) {
      error = "chunk \"" + fourcc(chunk) + "\" runs past the end of the file (" +
              std::to_string(len) + " bytes declared, " + std::to_string(size - at - 8) +
              " present)";
      return nullptr;
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (haveFormat) {
        error = "more than one fmt chunk";
        return nullptr;
      }
      if (!readFormat(chunk + 8, len, fmt, error)) return nullptr;
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0 && !samples) {
      // Only the position is kept, because decoding needs the format and the fmt chunk may come
      // later. Further data chunks are skipped.
      samples = chunk + 8;
      sampleBytes = len;
    }
    // A length of 5 moves on by 14 bytes: header, content and one pad byte. If the last chunk
    // lacks its pad, this lands past the end and the loop stops.
    at += 8 + static_cast<std::size_t>(len) + (len & 1);  // chunks are padded to even sizes
  }
  if (!haveFormat) {
    error = "no fmt chunk";
    return nullptr;
  }
  if (!samples) {
    error = "no data chunk";
    return nullptr;
  }
  // With 4-byte blocks, 10 bytes give 2 frames.
  const std::size_t frames = sampleBytes / fmt.blockAlign;  // a partial last frame is dropped
  if (frames == 0) {
    error = "no samples";
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->sampleRate = fmt.rate;
  clip->channels = fmt.channels;
  clip->samples.resize(frames * fmt.channels);
  const int step = fmt.bits / 8;
  for (std::size_t i = 0; i < clip->samples.size(); ++i)
    clip->samples[i] = decode(samples + i * step, fmt);
  return clip;
}

namespace {

bool readSoundBytes(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
  std::string why;
  switch (platform::readRegularFile(path, kMaxFileBytes, bytes, why)) {
    case platform::FileRead::Ok:
      break;
    case platform::FileRead::Missing:
      error = "cannot open file";
      return false;
    case platform::FileRead::Failed:
      // Tied to the wording of readRegularFile's message: if that prefix changes, its own text is
      // reported instead.
      error = why.rfind("larger than", 0) == 0 ? "file too large for a sound" : why;
      return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<AudioClip> loadSoundFile(const std::string& path, std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (!readSoundBytes(path, bytes, error)) return nullptr;
  // The comparison is case-sensitive, and every name without this ending goes to the WAV parser.
  const bool ogg = path.size() >= 4 && path.compare(path.size() - 4, 4, ".ogg") == 0;
  // The bytes are moved because a long Ogg clip keeps them to decode while playing; the WAV parser
  // only reads them and copies out its samples.
  return ogg ? loadOgg(std::move(bytes), kStreamAfterSeconds, error)
             : parseWav(bytes.data(), bytes.size(), error);
}

}  // namespace eng::audio
