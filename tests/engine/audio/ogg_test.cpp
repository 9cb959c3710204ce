#include "engine/audio/ogg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/wav.h"

using namespace eng;

namespace {

// Half a second of 440 Hz left and 660 Hz right at 44100 Hz, and a quarter second of mono 440 Hz
// at 22050 Hz, both made with oggenc.
const std::string kStereo = std::string(TUMBIX_FIXTURES_DIR) + "/audio/tone_stereo.ogg";
const std::string kMono = std::string(TUMBIX_FIXTURES_DIR) + "/audio/tone_mono.ogg";

std::vector<std::uint8_t> bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Zero crossings per second of one channel: twice the tone's frequency.
double crossingsPerSecond(const AudioClip& c, int channel) {
  int crossings = 0;
  for (std::size_t i = 1; i < c.frames(); ++i)
    if ((c.samples[(i - 1) * c.channels + channel] < 0) !=
        (c.samples[i * c.channels + channel] < 0))
      ++crossings;
  return crossings / c.length();
}

TEST(Ogg, DecodesMonoAndStereoAtTheirRateAndLength) {
  std::string error;
  auto stereo = audio::loadSoundFile(kStereo, error);
  ASSERT_TRUE(stereo) << error;
  EXPECT_EQ(stereo->sampleRate, 44100);
  EXPECT_EQ(stereo->channels, 2);
  EXPECT_EQ(stereo->frames(), 22050u);
  EXPECT_NEAR(crossingsPerSecond(*stereo, 0), 880, 20);
  EXPECT_NEAR(crossingsPerSecond(*stereo, 1), 1320, 20);

  auto mono = audio::loadSoundFile(kMono, error);
  ASSERT_TRUE(mono) << error;
  EXPECT_EQ(mono->sampleRate, 22050);
  EXPECT_EQ(mono->channels, 1);
  EXPECT_EQ(mono->frames(), 5512u);
  EXPECT_NEAR(crossingsPerSecond(*mono, 0), 880, 20);
}

TEST(Ogg, DamagedFilesAreRefusedWithAReason) {
  const std::vector<std::uint8_t> good = bytesOf(kStereo);
  ASSERT_GT(good.size(), 1000u);
  std::vector<std::uint8_t> scrambled = good;
  for (std::size_t i = 200; i < scrambled.size(); i += 7) scrambled[i] ^= 0x5a;
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"a WAV header", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
      {"the Ogg header alone", {good.begin(), good.begin() + 60}},
      {"cut short in the headers", {good.begin(), good.begin() + 400}},
      {"scrambled audio", scrambled},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(audio::parseOgg(c.bytes.data(), c.bytes.size(), error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  // Cut short in the audio: what remains decodes, shorter, or is refused; never a crash.
  const std::vector<std::uint8_t> half(good.begin(), good.begin() + good.size() / 2);
  std::string error;
  if (auto clip = audio::parseOgg(half.data(), half.size(), error))
    EXPECT_LT(clip->frames(), 22050u);
  else
    EXPECT_FALSE(error.empty());
}

TEST(Ogg, TheFileNameChoosesTheDecoder) {
  std::string error;
  // An Ogg file under a .wav name is read as WAV, and refused as one.
  const std::string misnamed = std::string(TUMBIX_BINARY_DIR) + "/tone-misnamed.wav";
  {
    const std::vector<std::uint8_t> b = bytesOf(kMono);
    std::ofstream(misnamed, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  EXPECT_FALSE(audio::loadSoundFile(misnamed, error));
  EXPECT_NE(error.find("RIFF"), std::string::npos) << error;
  EXPECT_FALSE(audio::loadSoundFile(std::string(TUMBIX_BINARY_DIR) + "/no-such.ogg", error));
  EXPECT_EQ(error, "cannot open file");
}

}  // namespace
