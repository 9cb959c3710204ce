/*
 * Feeds the WAV parser images built in memory and checks both outcomes: a clip with exact 16-bit
 * samples, or null with a reason in the error string. The first tests cover accepted encodings and
 * chunk layouts, the next ones specific defects and then systematic and random damage. The last
 * test writes real files and loads them through the asset system, so that the parser's messages
 * are seen to survive that path. It changes the asset root, which is shared by the whole process,
 * and sets it back at its end.
 */
#include "engine/audio/wav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <random>

#include "engine/audio/clips.h"
#include "engine/core/asset.h"
#include "engine/platform/temp_dir.h"
#include "engine/register.h"

using namespace eng;
using clips::put16;
using clips::put32;

namespace {

std::shared_ptr<AudioClip> parse(const std::vector<std::uint8_t>& b, std::string& error) {
  return audio::parseWav(b.data(), b.size(), error);
}

// Copies each float's bit pattern and writes it low byte first, so 0.5 becomes 00 00 00 3F. Going
// through the bits lets NaN and values beyond 1 reach the parser unchanged.
std::vector<std::uint8_t> floatData(const std::vector<float>& v) {
  std::vector<std::uint8_t> d;
  for (float f : v) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    put32(d, bits);
  }
  return d;
}

TEST(Wav, Pcm16MonoAndStereoKeepEverySample) {
  std::string error;
  // Format tag 1 is integer PCM. The samples include both ends of the 16-bit range, where a
  // scaling or sign error would show.
  auto mono =
      parse(clips::wav(1, 1, 22050, 16, clips::pcm16({0, 1000, -1000, 32767, -32768})), error);
  ASSERT_TRUE(mono) << error;
  EXPECT_EQ(mono->sampleRate, 22050);
  EXPECT_EQ(mono->channels, 1);
  EXPECT_EQ(mono->samples, (std::vector<std::int16_t>{0, 1000, -1000, 32767, -32768}));

  auto stereo = parse(clips::wav(1, 2, 44100, 16, clips::pcm16({1, -1, 2, -2})), error);
  ASSERT_TRUE(stereo) << error;
  EXPECT_EQ(stereo->channels, 2);
  EXPECT_EQ(stereo->frames(), 2u);
  EXPECT_EQ(stereo->samples, (std::vector<std::int16_t>{1, -1, 2, -2}));
  // Length counts frames, not samples: four samples over two channels are two frames.
  EXPECT_FLOAT_EQ(stereo->length(), 2.0f / 44100);
}

TEST(Wav, OtherEncodingsBecome16Bit) {
  struct Case {
    const char* name;
    unsigned tag, bits;
    std::vector<std::uint8_t> data;
    std::vector<std::int16_t> expect;
  };
  std::vector<std::uint8_t> pcm24, pcm32, f64;
  // The 32-bit value is the 24-bit one shifted up by 8, so both must reduce to the same top 16
  // bits. The low bits are dropped toward minus infinity: -0x123456 is EDCBAA in 24 bits, and its
  // top half EDCB is -0x1235, not -0x1234.
  for (int v : {0x123456, -0x123456}) {
    pcm24.push_back(v & 0xff);
    pcm24.push_back((v >> 8) & 0xff);
    pcm24.push_back((v >> 16) & 0xff);
    put32(pcm32, static_cast<std::uint32_t>(v << 8));
  }
  for (double v : {0.25, -1.0}) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    put32(f64, static_cast<std::uint32_t>(bits));
    put32(f64, static_cast<std::uint32_t>(bits >> 32));
  }
  // Unsigned 8-bit audio is centred on 128, so 255 becomes 127 * 256 = 32512. Floats scale by
  // 32767 and round: 0.5 gives 16383.5, hence 16384, and -1 gives -32767 rather than -32768.
  const Case cases[] = {
      {"8-bit unsigned", 1, 8, {0, 128, 255}, {-32768, 0, 32512}},
      {"24-bit", 1, 24, pcm24, {0x1234, -0x1235}},
      {"32-bit integer", 1, 32, pcm32, {0x1234, -0x1235}},
      {"32-bit float, clamped, NaN silent",
       3,
       32,
       floatData({0.5f, -1.0f, 2.0f, std::nanf("")}),
       {16384, -32767, 32767, 0}},
      {"64-bit float", 3, 64, f64, {8192, -32767}},
  };
  for (const Case& c : cases) {
    std::string error;
    auto clip = parse(clips::wav(c.tag, 1, 8000, c.bits, c.data), error);
    ASSERT_TRUE(clip) << c.name << ": " << error;
    EXPECT_EQ(clip->samples, c.expect) << c.name;
  }
}

TEST(Wav, ExtensibleHeaderOddChunksAndDataBeforeFormat) {
  // Extensible fmt naming PCM in its sub-format, a LIST chunk of odd size (padded), and the
  // data chunk ahead of the fmt chunk.
  std::vector<std::uint8_t> ext = clips::fmtBody(0xFFFE, 2, 48000, 16);
  put16(ext, 22);        // extension size
  put16(ext, 16);        // valid bits
  put32(ext, 3);         // channel mask
  put16(ext, 1);         // sub-format GUID: PCM ...
  // The fields so far take 16 + 2 + 2 + 4 + 2 = 26 bytes, so 14 filler bytes complete the 40. The
  // filler differs from the standard PCM GUID, so this passes only while the parser goes by the
  // first two bytes.
  ext.resize(40, 0x11);  // ... and the rest of the GUID
  std::vector<std::uint8_t> c;
  clips::chunk(c, "data", clips::pcm16({7, 8, 9, 10}));
  // Three bytes of body need a pad byte. A parser that didn't step over it would look for the fmt
  // chunk one byte too early.
  clips::chunk(c, "LIST", {'a', 'b', 'c'});
  clips::chunk(c, "fmt ", ext);
  std::string error;
  auto clip = parse(clips::riff(c), error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->sampleRate, 48000);
  EXPECT_EQ(clip->samples, (std::vector<std::int16_t>{7, 8, 9, 10}));
}

TEST(Wav, BrokenFilesAreRefusedWithTheReason) {
  const auto good = clips::wav(1, 1, 8000, 16, clips::pcm16({1, 2, 3}));
  auto withFmt = [](std::vector<std::uint8_t> fmt, std::vector<std::uint8_t> data) {
    std::vector<std::uint8_t> c;
    clips::chunk(c, "fmt ", fmt);
    clips::chunk(c, "data", data);
    return clips::riff(c);
  };
  std::vector<std::uint8_t> shortFmt = clips::fmtBody(1, 1, 8000, 16);
  // Fourteen bytes end just before the bits-per-sample field.
  shortFmt.resize(14);
  std::vector<std::uint8_t> badAlign = clips::fmtBody(1, 2, 8000, 16);
  // Byte 12 is the low byte of the block size, which is 4 for 16-bit stereo.
  badAlign[12] = 3;
  // The data chunk still declares 6 bytes while only 3 are left.
  const std::vector<std::uint8_t> truncated(good.begin(), good.end() - 3);
  std::vector<std::uint8_t> noWave = good;
  // Offset 8 holds the form type, after "RIFF" and the size.
  std::memcpy(noWave.data() + 8, "AVI ", 4);
  std::vector<std::uint8_t> twoFmt;
  clips::chunk(twoFmt, "fmt ", clips::fmtBody(1, 1, 8000, 16));
  clips::chunk(twoFmt, "fmt ", clips::fmtBody(1, 1, 8000, 16));
  clips::chunk(twoFmt, "data", clips::pcm16({1}));
  std::vector<std::uint8_t> onlyData, onlyFmt;
  clips::chunk(onlyData, "data", clips::pcm16({1}));
  clips::chunk(onlyFmt, "fmt ", clips::fmtBody(1, 1, 8000, 16));

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* mention;
  };
  // Each image should fail for one reason, which its message must mention. The text case is 13
  // bytes, longer than the 12-byte RIFF header, so it is refused for its content and not its
  // length. In the last case two bytes of data are half a 16-bit stereo frame, which leaves no
  // whole frame.
  const Case cases[] = {
      {"empty", {}, "not a WAV"},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}, "not a WAV"},
      {"not WAVE", noWave, "not a WAV"},
      {"no fmt", clips::riff(onlyData), "no fmt"},
      {"no data", clips::riff(onlyFmt), "no data"},
      {"two fmt", clips::riff(twoFmt), "more than one fmt"},
      {"short fmt", withFmt(shortFmt, clips::pcm16({1})), "too short"},
      {"compressed", withFmt(clips::fmtBody(2, 1, 8000, 4), {1, 2}), "encoding"},
      {"three channels", withFmt(clips::fmtBody(1, 3, 8000, 16), clips::pcm16({1, 2, 3})),
       "channels"},
      {"12-bit", withFmt(clips::fmtBody(1, 1, 8000, 12), {0, 0}), "12-bit"},
      {"rate 0", withFmt(clips::fmtBody(1, 1, 0, 16), clips::pcm16({1})), "sample rate"},
      {"block size", withFmt(badAlign, clips::pcm16({1, 2})), "block size"},
      {"truncated data", truncated, "past the end"},
      {"no samples", withFmt(clips::fmtBody(1, 2, 8000, 16), {1, 2}), "no samples"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parse(c.bytes, error)) << c.name;
    EXPECT_NE(error.find(c.mention), std::string::npos) << c.name << ": " << error;
  }
}

TEST(Wav, DamagedImagesNeverCrash) {
  const auto good = clips::wav(1, 2, 8000, 16, clips::pcm16({1, 2, 3, 4, 5, 6, 7, 8}));
  // Tries every proper prefix, from no bytes to all but the last. A prefix that parses is accepted
  // here; a refusal must give a reason.
  for (std::size_t n = 0; n < good.size(); ++n) {
    std::vector<std::uint8_t> cut(good.begin(), good.begin() + n);
    std::string error;
    if (!parse(cut, error)) {
      EXPECT_FALSE(error.empty()) << n;
    }
  }
  // The fixed seed makes every run damage the same bytes, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int i = 0; i < 2000; ++i) {
    auto bytes = good;
    // A hit may land in sample data, or write the value already there, and leave a valid image.
    // Both outcomes are therefore allowed, but a clip must have one or two channels and at least
    // one frame.
    for (int k = 0; k < 3; ++k) bytes[rng() % bytes.size()] = static_cast<std::uint8_t>(rng());
    std::string error;
    if (auto clip = parse(bytes, error)) {
      EXPECT_TRUE(clip->channels == 1 || clip->channels == 2);
      EXPECT_GT(clip->frames(), 0u);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST(Wav, ClipsLoadAsAssetsAndBrokenOnesReportTheirError) {
  TempDir dir;
  {
    const auto bytes = clips::wav(1, 1, 8000, 16, clips::pcm16({5, 6}));
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is loaded.
    std::ofstream(dir / "ok.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // After the 12-byte header only four bytes remain, too few for a chunk header, so no fmt chunk
    // can be found.
    std::ofstream(dir / "bad.wav", std::ios::binary) << "RIFF....WAVEjunk";
  }
  registerEngineTypes();
  Assets::setRoot(dir.path());
  std::string error;
  auto ok = Assets::get<AudioClip>("ok.wav", error);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(ok->samples, (std::vector<std::int16_t>{5, 6}));
  EXPECT_FALSE(Assets::get<AudioClip>("bad.wav", error));
  EXPECT_NE(error.find("no fmt"), std::string::npos) << error;
  EXPECT_FALSE(Assets::get<AudioClip>("missing.wav", error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
  // The root would otherwise still name the temporary directory for tests run later in this
  // process.
  Assets::setRoot(TUMBIX_DEFAULT_CONTENT_DIR);
}

}  // namespace
