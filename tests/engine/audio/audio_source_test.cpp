// The audio state machine and clip timing, on the null device.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/clips.h"
#include "engine/core/world.h"
#include "engine/register.h"

using namespace eng;

namespace {

// Member order matters: the world comes first because the rest is built on it, and the audio
// system is installed before the source is created.
struct NullAudio : ::testing::Test {
  World world;
  AudioSystem& audio = AudioSystem::install(world, AudioSystem::Output::None);
  ClipRef second = clips::silence(1000);  // 1 s at 1000 Hz
  AudioSource& source = world.create("speaker").add<AudioSource>();

  void SetUp() override { source.clip = second; }
  // At the default step, four frames play the 1 s clip to its end at pitch 1.
  void frames(int n, float dt = 0.25f) {
    for (int i = 0; i < n; ++i) world.frame(dt);
  }
};

TEST_F(NullAudio, NoDeviceIsOpened) {
  EXPECT_FALSE(audio.hasDevice());
  EXPECT_EQ(audio.deviceName(), "null");
  World headless;
  // Default engine options must not open a device either, so a second world is set up through the
  // normal install path.
  installEngineSystems(headless, EngineOptions{});
  ASSERT_NE(AudioSystem::of(headless), nullptr);
  EXPECT_FALSE(AudioSystem::of(headless)->hasDevice());
}

TEST_F(NullAudio, AClipPlaysForItsLengthOverPitchInRealTime) {
  struct Case {
    const char* name;
    float pitch, timeScale, dt;
    // The clip must end on exactly the next frame. At pitch 2 it lasts 0.5 s, two frames of 0.25
    // s, so it still plays after 1; at pitch 0.5 it lasts 2 s, eight frames, so it still plays
    // after 7.
    int stillPlayingAfter;  // frames after which the clip still plays
  };
  // A 1 s clip. Real frame time counts, unclamped and whatever the time scale.
  const Case cases[] = {
      {"pitch 1", 1, 1, 0.25f, 3},      {"pitch 2", 2, 1, 0.25f, 1},
      {"pitch 0.5", 0.5f, 1, 0.25f, 7}, {"game paused", 1, 0, 0.25f, 3},
      {"60 fps", 1, 1, 1.0f / 60, 59},  {"one long frame", 1, 1, 0.5f, 1},
  };
  for (const Case& c : cases) {
    source.stop();
    source.pitch = c.pitch;
    world.time().setTimeScale(c.timeScale);
    source.play();
    frames(c.stillPlayingAfter, c.dt);
    EXPECT_TRUE(source.isPlaying()) << c.name;
    frames(1, c.dt);
    EXPECT_FALSE(source.isPlaying()) << c.name;
    EXPECT_EQ(source.playbackTime(), 0) << c.name;
  }
  // One start for each of the six cases; running to the end adds none.
  EXPECT_EQ(source.playCount(), 6);
  world.frame(0.25f);
  EXPECT_EQ(audio.voiceCount(), 0u);  // finished sources are no longer followed
}

TEST_F(NullAudio, PlayRestartsPauseHoldsAndPlayResumes) {
  source.play();
  frames(2);
  EXPECT_FLOAT_EQ(source.playbackTime(), 0.5f);
  source.play();  // while playing: from the start again
  EXPECT_EQ(source.playbackTime(), 0);
  EXPECT_EQ(source.playCount(), 2);
  frames(1);
  source.pause();
  // Eight frames are 2 s, twice the clip's length, and the position must not move from 0.25 s.
  frames(8);
  EXPECT_TRUE(source.isPaused());
  EXPECT_FLOAT_EQ(source.playbackTime(), 0.25f);
  source.play();  // resumes where it was; not a new start
  EXPECT_TRUE(source.isPlaying());
  EXPECT_FLOAT_EQ(source.playbackTime(), 0.25f);
  EXPECT_EQ(source.playCount(), 2);
  // From 0.25 s two frames reach 0.75 s, still playing; the third reaches 1 s and ends it.
  frames(2);
  EXPECT_TRUE(source.isPlaying());
  frames(1);
  EXPECT_FALSE(source.isPlaying());

  source.play();
  frames(1);
  source.stop();
  EXPECT_EQ(source.playbackTime(), 0);
  source.pause();  // pausing a stopped source changes nothing
  EXPECT_EQ(source.state(), AudioSource::State::Stopped);
  source.play();
  // Four real starts: the first play, the restart, and the two plays from a stopped source. The
  // resume is not among them.
  EXPECT_EQ(source.playCount(), 4);
}

TEST_F(NullAudio, LoopingRunsOnUntilStopped) {
  source.loop = true;
  source.play();
  // 2.5 s of a 1 s clip: two full passes and 0.5 s into the third. Wrapping around does not count
  // as a new start.
  frames(10);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_FLOAT_EQ(source.playbackTime(), 0.5f);
  EXPECT_EQ(source.playCount(), 1);
  source.loop = false;  // the current pass is the last
  // The pass stands at 0.5 s when looping is switched off, so it plays at 0.75 s and ends at 1 s.
  frames(1);
  EXPECT_TRUE(source.isPlaying());
  frames(1);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(NullAudio, TimingFollowsTheClipThatIsPlaying) {
  source.play();
  source.clip = clips::silence(250);  // a new clip takes effect at the next start
  // 0.75 s is well past the new clip's 0.25 s, so a source timed by its clip field would have
  // stopped already.
  frames(3);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(source.playingClip(), second);
  source.pause();
  source.play();  // paused with another clip now set: starts the new one
  EXPECT_EQ(source.playCount(), 2);
  EXPECT_EQ(source.playbackTime(), 0);
  frames(1);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(NullAudio, SilentOrDisabledSourcesDoNotPlay) {
  source.clip = nullptr;
  source.play();
  EXPECT_FALSE(source.isPlaying());
  source.clip = std::make_shared<AudioClip>();  // no samples
  source.play();
  EXPECT_FALSE(source.isPlaying());

  source.clip = second;
  source.setEnabled(false);
  source.play();
  EXPECT_FALSE(source.isPlaying());
  source.setEnabled(true);
  source.play();
  source.setEnabled(false);  // disabling stops it
  EXPECT_FALSE(source.isPlaying());

  source.setEnabled(true);
  source.play();
  source.object().setActive(false);  // so does deactivating the object
  EXPECT_FALSE(source.isPlaying());
  source.play();
  EXPECT_FALSE(source.isPlaying());
  // Only the two plays on an enabled source with samples and an active object count; refused ones
  // leave the counter alone.
  EXPECT_EQ(source.playCount(), 2);
}

TEST_F(NullAudio, PlayOnCreateStartsWhenTheObjectComesAlive) {
  // The deferred object is not alive yet, so clip, loop and playOnCreate can be set before
  // activation reads them.
  SceneObject& o = world.createDeferred("music");
  auto& music = o.add<AudioSource>();
  music.clip = second;
  music.loop = true;
  music.playOnCreate = true;
  EXPECT_FALSE(music.isPlaying());
  world.activateTree(o);
  EXPECT_TRUE(music.isPlaying());
  EXPECT_EQ(music.playCount(), 1);
}

TEST_F(NullAudio, DestroyedSourcesAreDropped) {
  // A looping clip never ends by itself, so the drop in voices below can only come from the
  // destruction.
  source.loop = true;
  source.play();
  SceneObject& other = world.create("other");
  auto& b = other.add<AudioSource>();
  b.clip = second;
  b.play();
  frames(1);
  EXPECT_EQ(audio.voiceCount(), 2u);
  world.destroy(source.object());
  frames(1);
  EXPECT_EQ(audio.voiceCount(), 1u);
  EXPECT_TRUE(b.isPlaying());
}

TEST_F(NullAudio, DeviceValuesAreClamped) {
  struct Case {
    float volume, pitch, expectVolume, expectPitch;
  };
  // Volume is held to 0..1 and pitch to 0..16. NaN becomes 0 for volume, silence, but 1 for pitch,
  // normal speed.
  const Case cases[] = {{0.5f, 1.5f, 0.5f, 1.5f},
                        {-1, -1, 0, 0},
                        {2, 100, 1, 16},
                        {std::nanf(""), std::nanf(""), 0, 1}};
  for (const Case& c : cases) {
    source.volume = c.volume;
    source.pitch = c.pitch;
    EXPECT_EQ(source.effectiveVolume(), c.expectVolume) << c.volume;
    EXPECT_EQ(source.effectivePitch(), c.expectPitch) << c.pitch;
  }
  source.pitch = 0;  // a stopped clock: the clip never ends
  source.play();
  // 5 s pass for a 1 s clip. The volume is still NaN from the last case, which counts as 0 and
  // does not stop playback.
  frames(20);
  EXPECT_TRUE(source.isPlaying());
}

}  // namespace
