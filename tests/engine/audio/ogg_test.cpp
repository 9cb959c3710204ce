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

TEST(Ogg, LongClipsAreStreamedWithTheLengthTheyDecodeTo) {
  // A streamed clip's length comes from its last page, not from decoding: play positions and the
  // end of a clip depend on it, so it must be the length the decoder gives.
  struct Case {
    std::string path;
    double streamAfter;
  };
  const std::string sounds = std::string(TUMBIX_SOURCE_DIR) + "/content/sounds/";
  const Case cases[] = {{kStereo, 0},
                        {kMono, 0},
                        {sounds + "music_meadow.ogg", audio::kStreamAfterSeconds},
                        {sounds + "music_cave.ogg", audio::kStreamAfterSeconds}};
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> bytes = bytesOf(c.path);
    std::string error;
    auto whole = audio::parseOgg(bytes.data(), bytes.size(), error);
    ASSERT_TRUE(whole) << c.path << ": " << error;
    auto streamed = audio::loadOgg(bytes, c.streamAfter, error);
    ASSERT_TRUE(streamed) << c.path << ": " << error;
    EXPECT_TRUE(streamed->streamed()) << c.path;
    EXPECT_TRUE(streamed->samples.empty()) << c.path;
    EXPECT_EQ(streamed->encoded, bytes) << c.path;
    EXPECT_EQ(streamed->frames(), whole->frames()) << c.path;
    EXPECT_EQ(streamed->sampleRate, whole->sampleRate) << c.path;
    EXPECT_EQ(streamed->channels, whole->channels) << c.path;
  }
  // Short clips are decoded whole, as the sound files load them.
  std::string error;
  auto tone = audio::loadSoundFile(kStereo, error);
  ASSERT_TRUE(tone) << error;
  EXPECT_FALSE(tone->streamed());
  EXPECT_EQ(tone->frames(), 22050u);
}

TEST(Ogg, DamagedFilesAreRefusedWhenStreamedToo) {
  const std::vector<std::uint8_t> good = bytesOf(kStereo);
  for (const std::size_t keep : {std::size_t{0}, std::size_t{60}, std::size_t{400}}) {
    std::string error;
    EXPECT_FALSE(audio::loadOgg({good.begin(), good.begin() + static_cast<long>(keep)}, 0, error))
        << keep;
    EXPECT_FALSE(error.empty()) << keep;
  }
  // Cut short in the audio: its last whole page gives a shorter length, or it is refused.
  std::string error;
  if (auto clip = audio::loadOgg({good.begin(), good.begin() + good.size() / 2}, 0, error))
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
