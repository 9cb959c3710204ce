// What the OpenAL device actually mixes, rendered into memory by a loopback device.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/clips.h"
#include "engine/audio/ogg.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

using namespace eng;

namespace {

struct Heard {
  double rms = 0, peak = 0, hz = 0;
};

struct Loopback : ::testing::Test {
  World world;
  AudioSystem* audio = nullptr;
  AudioSource* source = nullptr;

  void SetUp() override {
    {
      const log::Capture quiet;  // a machine without the device says so
      audio = &AudioSystem::install(world, AudioSystem::Output::Loopback);
    }
    if (!audio->hasDevice()) GTEST_SKIP() << "no OpenAL loopback device here";
    source = &world.create("speaker").add<AudioSource>();
    source->clip = clips::sine(441, 2.0f);
    source->loop = true;
  }

  // Lets the system pass the source's state to the device, then listens to the left channel for
  // 0.1 s, after the device has ramped to new gains (up to a few thousand samples).
  Heard listen() {
    world.frame(1.0f / 60);
    const int rate = AudioSystem::kLoopbackRate, skip = rate / 10, n = rate / 10;
    std::vector<float> buf(2 * (skip + n));
    EXPECT_TRUE(audio->renderLoopback(buf.data(), skip + n));
    Heard h;
    int rises = 0;
    for (int i = skip; i < skip + n; ++i) {
      const float l = buf[2 * i];
      h.rms += l * l;
      h.peak = std::max(h.peak, static_cast<double>(std::fabs(l)));
      if (i > skip && buf[2 * (i - 1)] < 0 && l >= 0) ++rises;
    }
    h.rms = std::sqrt(h.rms / n);
    h.hz = rises * 10.0;
    return h;
  }
};

TEST_F(Loopback, GainAndPitchReachTheMix) {
  source->play();
  const Heard full = listen();
  ASSERT_GT(full.rms, 0.05);
  EXPECT_NEAR(full.hz, 441, 15);

  source->volume = 0.5f;  // fields are followed from the next frame on
  const Heard half = listen();
  EXPECT_NEAR(half.rms / full.rms, 0.5, 0.03);
  EXPECT_NEAR(half.hz, 441, 15);

  source->volume = 1;
  source->pitch = 2;
  const Heard octave = listen();
  EXPECT_NEAR(octave.hz, 882, 20);
  EXPECT_NEAR(octave.rms / full.rms, 1.0, 0.05);
}

TEST_F(Loopback, PauseAndStopSilenceTheDevice) {
  source->play();
  EXPECT_GT(listen().rms, 0.05);
  source->pause();
  EXPECT_LT(listen().peak, 1e-3);
  source->play();
  EXPECT_GT(listen().rms, 0.05);
  source->stop();
  EXPECT_LT(listen().peak, 1e-3);
  source->play();
  EXPECT_GT(listen().rms, 0.05);
  world.destroy(source->object());
  EXPECT_LT(listen().peak, 1e-3);
  EXPECT_EQ(audio->voiceCount(), 0u);
}

TEST_F(Loopback, ANonLoopingClipEndsOnTheDeviceToo) {
  source->loop = false;
  source->clip = clips::sine(441, 0.05f);
  source->play();
  world.frame(1.0f / 60);
  std::vector<float> buf(2 * AudioSystem::kLoopbackRate / 10);
  ASSERT_TRUE(audio->renderLoopback(buf.data(), AudioSystem::kLoopbackRate / 10));
  double early = 0, late = 0;
  for (std::size_t i = 0; i < buf.size() / 2; ++i) {
    const double t = static_cast<double>(i) / AudioSystem::kLoopbackRate;
    const double v = std::fabs(buf[2 * i]);
    if (t < 0.04) early = std::max(early, v);
    if (t > 0.06) late = std::max(late, v);
  }
  EXPECT_GT(early, 0.05);  // a 50 ms clip sounds at first
  EXPECT_LT(late, 1e-3);   // and has ended soon after
  for (int i = 0; i < 5; ++i) world.frame(1.0f / 60);
  EXPECT_FALSE(source->isPlaying());
}

// Half a second of 440 Hz on the left, streamed: the device plays it from a few buffers that each
// frame refills, and loops it by decoding it again from its start.
ClipRef streamedTone() {
  std::ifstream in(std::string(TUMBIX_FIXTURES_DIR) + "/audio/tone_stereo.ogg", std::ios::binary);
  std::string error;
  auto clip = audio::loadOgg({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()},
                             0, error);
  EXPECT_TRUE(clip && clip->streamed()) << error;
  return clip;
}

// Runs the world frame by frame at 60 Hz for `seconds`, the device rendering each frame's time
// after it, as the game does; the left channel's peak of each 50 ms.
std::vector<double> playFrames(World& world, AudioSystem& audio, double seconds) {
  const int rate = AudioSystem::kLoopbackRate, perFrame = rate / 60, window = rate / 20;
  std::vector<float> left;
  std::vector<float> buf(2 * perFrame);
  for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
    world.frame(1.0f / 60);
    EXPECT_TRUE(audio.renderLoopback(buf.data(), perFrame));
    for (int i = 0; i < perFrame; ++i) left.push_back(buf[2 * i]);
  }
  std::vector<double> peaks(left.size() / window);
  for (std::size_t i = 0; i < peaks.size() * window; ++i)
    peaks[i / window] = std::max(peaks[i / window], static_cast<double>(std::fabs(left[i])));
  return peaks;
}

TEST_F(Loopback, AStreamedClipPlaysWithoutGapsAndLoops) {
  source->clip = streamedTone();
  source->play();
  // Six passes of the half-second clip, far more than its buffers hold at once.
  const std::vector<double> peaks = playFrames(world, *audio, 3.0);
  ASSERT_EQ(peaks.size(), 60u);
  for (std::size_t i = 1; i < peaks.size(); ++i) EXPECT_GT(peaks[i], 0.05) << i * 50 << " ms";

  source->pause();
  const std::vector<double> paused = playFrames(world, *audio, 0.5);
  for (std::size_t i = 1; i < paused.size(); ++i) EXPECT_LT(paused[i], 1e-3) << i * 50 << " ms";
  source->play();
  const std::vector<double> resumed = playFrames(world, *audio, 1.0);
  for (std::size_t i = 1; i < resumed.size(); ++i) EXPECT_GT(resumed[i], 0.05) << i * 50 << " ms";
}

TEST_F(Loopback, AStreamedClipThatDoesNotLoopEndsAfterOnePass) {
  source->loop = false;
  source->clip = streamedTone();
  source->play();
  const std::vector<double> peaks = playFrames(world, *audio, 1.0);
  for (std::size_t i = 1; i < 9; ++i) EXPECT_GT(peaks[i], 0.05) << i * 50 << " ms";
  for (std::size_t i = 12; i < peaks.size(); ++i) EXPECT_LT(peaks[i], 1e-3) << i * 50 << " ms";
  EXPECT_FALSE(source->isPlaying());
  // Played again, it starts over, on the same device source or a new one.
  source->play();
  EXPECT_GT(playFrames(world, *audio, 0.3)[2], 0.05);
}

TEST_F(Loopback, ASourceGoesFromAStreamedClipToSamplesAndBack) {
  source->clip = streamedTone();
  source->play();
  EXPECT_GT(playFrames(world, *audio, 0.3)[3], 0.05);
  source->clip = clips::sine(441, 0.2f);  // looping, on the same source
  source->play();
  const std::vector<double> sine = playFrames(world, *audio, 1.0);
  for (std::size_t i = 1; i < sine.size(); ++i) EXPECT_GT(sine[i], 0.05) << i * 50 << " ms";
  source->clip = streamedTone();
  source->play();
  const std::vector<double> back = playFrames(world, *audio, 1.5);
  for (std::size_t i = 1; i < back.size(); ++i) EXPECT_GT(back[i], 0.05) << i * 50 << " ms";
}

}  // namespace
