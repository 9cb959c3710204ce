/*
 * Runs a ready-made game world in frames of 0.02 s and checks how music volume, effect volume,
 * sliders, the pause and the diamond counter respond. A test changes the saved data, a slider or a
 * flag on the level controller, lets frames pass, then reads the audio sources, texts and windows.
 * The pause ties the parts together: it stops game time, and with it the music's volume changes
 * and the duck timer, while sliders and existing effect sources follow the saved data only during
 * it. Window and time scale changes are read after at least one frame.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "game/play/completion_fixture.h"
#include "game/play/key_shortcut.h"
#include "game/play/level_music.h"
#include "game/play/sfx_vol.h"

using testplay::CompletionWorld;

namespace {

TEST(Music, ApproachesTheSavedVolumeAtRateTenAndAQuarterOfItAtFifteenWhileDucked) {
  CompletionWorld w;
  w.start();
  w.music->volume = 0.1f;
  // The expected volume is stepped beside the real one with the same function and arguments, so a
  // single frame can be compared exactly; the long runs only need to come close to the target.
  float v = 0.1f;
  w.frames(1);
  v = eng::approach(v, 0.8f, 0.02f, 10);
  EXPECT_EQ(w.music->volume, v);
  w.frames(200);
  EXPECT_NEAR(w.music->volume, 0.8f, 1e-5);

  w.gm->fadeMusic = true;
  v = w.music->volume;
  w.frames(1);
  // The ducked target is a quarter of the saved volume: 0.8 / 4 = 0.2.
  v = eng::approach(v, 0.2f, 0.02f, 15);
  EXPECT_EQ(w.music->volume, v);
  // 101 frames since the duck was raised make 2.02 s, enough to reach the target but short of the
  // 3 s at which the duck ends.
  w.frames(100);
  EXPECT_NEAR(w.music->volume, 0.2f, 1e-5);
  EXPECT_TRUE(w.gm->fadeMusic);
  w.frames(60);  // 3 s after it was raised
  EXPECT_FALSE(w.gm->fadeMusic);
  w.frames(200);
  EXPECT_NEAR(w.music->volume, 0.8f, 1e-5);
}

TEST(Music, TheDuckEndsThreeSecondsAfterItWasRaisedAndEarlierCallsEndARenewedOne) {
  CompletionWorld w;
  w.start();
  w.gm->fadeMusic = true;
  w.frames(149);  // 2.98 s
  EXPECT_TRUE(w.gm->fadeMusic);
  // 151 frames make 3.02 s, so the two checks leave one frame on either side of the 3 s mark.
  w.frames(2);
  EXPECT_FALSE(w.gm->fadeMusic);
  // Raised anew within 3 s of the end, a call scheduled in one of the frames of the first duck
  // is still due and ends it in the next frame.
  w.frames(25);
  // 176 frames, or 3.52 s, after the first raise. Calls scheduled late in the first duck, near
  // 2.98 s, fall due only near 5.98 s, so this moment lies inside their span.
  w.gm->fadeMusic = true;
  w.frames(2);
  EXPECT_FALSE(w.gm->fadeMusic);
}

TEST(Pause, FreezesTimeMusicAndTheDuckTimerAndShowsTheWindow) {
  CompletionWorld w;
  w.start();
  w.music->play();
  w.gm->fadeMusic = true;
  w.frames(50);  // 1 s into the duck
  ASSERT_TRUE(w.music->isPlaying());
  w.gm->PauseGame();
  w.frames(1);
  EXPECT_EQ(w.world.time().timeScale(), 0);
  EXPECT_TRUE(w.pauseWin->activeSelf());
  EXPECT_TRUE(w.music->isPaused());
  // Taken after the frame that applied the pause, so both values must stay exactly equal over the
  // next 500 frames.
  const float v = w.music->volume;
  const float clock = w.world.time().clock();
  w.frames(500);
  EXPECT_EQ(w.music->volume, v) << "no frame time while paused";
  EXPECT_EQ(w.world.time().clock(), clock);
  EXPECT_TRUE(w.gm->fadeMusic) << "the duck's timer waits too";
  w.gm->PauseGame();
  w.frames(1);
  EXPECT_EQ(w.world.time().timeScale(), 1);
  EXPECT_FALSE(w.pauseWin->activeSelf());
  EXPECT_TRUE(w.music->isPlaying());
  // The 50 frames before the pause and these 98 give at least 2.96 s of game time; three more pass
  // 3 s. The 500 paused frames must not count.
  w.frames(98);
  EXPECT_TRUE(w.gm->fadeMusic);
  w.frames(3);
  EXPECT_FALSE(w.gm->fadeMusic) << "3 s of game time after it was raised";
}

TEST(Pause, HasNoEffectWhileTheReloadWindowShows) {
  CompletionWorld w;
  w.start();
  w.reload->setActive(true);
  // Time is stopped by hand to match a shown reload window. The call below still flips the pause
  // flag, but must touch neither the pause window nor the time scale.
  w.world.time().setTimeScale(0);
  w.gm->PauseGame();
  w.frames(3);
  EXPECT_TRUE(w.gm->pauseGame);
  EXPECT_FALSE(w.pauseWin->activeSelf());
  EXPECT_EQ(w.world.time().timeScale(), 0);
  w.gm->PauseGame();
  w.frames(3);
  EXPECT_EQ(w.world.time().timeScale(), 0) << "not set back to 1 either";
}

TEST(Pause, EscapeKeyStandsForThePauseControl) {
  CompletionWorld w;
  eng::Input& input = eng::Input::install(w.world);
  auto& keys = w.world.create("Keys").add<game::KeyShortcut>();
  // The key reaches the controller through a binding of target object, component name and method
  // name, so renaming either breaks it at run time.
  keys.onPress.push_back({eng::Ref<eng::SceneObject>(w.hub), "GameMaster", "PauseGame"});
  w.start();
  input.pressKey("escape");
  w.frames(1);
  EXPECT_TRUE(w.gm->pauseGame);
  w.frames(5);  // held: once per press
  EXPECT_TRUE(w.gm->pauseGame);
  // A frame must pass with the key up, otherwise the second press would not count as a new one
  // that toggles the pause off.
  input.releaseKey("escape");
  w.frames(1);
  input.pressKey("escape");
  w.frames(1);
  EXPECT_FALSE(w.gm->pauseGame);
}

TEST(Sliders, WriteTheSavedVolumesOnlyWhileHeld) {
  CompletionWorld w;
  w.start();
  w.gm->PauseGame();
  w.frames(1);
  EXPECT_EQ(w.musicSlider->value, 0.8f) << "a shown slider shows the saved value";
  EXPECT_EQ(w.sfxSlider->value, 1);
  w.musicSlider->value = 0.3f;  // moved without a press: put back
  w.frames(1);
  EXPECT_EQ(w.data->musicVol, 0.8f);
  EXPECT_EQ(w.musicSlider->value, 0.8f);

  // Down and Up are the press and release of the slider, not a lower or higher volume. While held,
  // the slider writes to the saved data; once released, the saved value overwrites the slider.
  w.gm->MusicVolDown();
  w.musicSlider->value = 0.3f;
  w.frames(1);
  EXPECT_EQ(w.data->musicVol, 0.3f);
  EXPECT_EQ(w.data->sfxVol, 1) << "only the held slider writes";
  w.gm->MusicVolUp();
  w.musicSlider->value = 0.6f;
  w.frames(1);
  EXPECT_EQ(w.data->musicVol, 0.3f);
  EXPECT_EQ(w.musicSlider->value, 0.3f);

  w.gm->SFXVolDown();
  w.sfxSlider->value = 0.25f;
  w.frames(1);
  EXPECT_EQ(w.data->sfxVol, 0.25f);
  w.gm->SFXVolUp();
  EXPECT_FALSE(w.gm->sfxSliderHeld());

  // The music follows the new volume only once the game runs again.
  const float v = w.music->volume;
  w.frames(10);
  EXPECT_EQ(w.music->volume, v);
  w.gm->PauseGame();
  w.frames(2);  // the first frame after the pause still has no game time
  // Exactly one step towards 0.3, because only the second of the two frames has game time.
  EXPECT_EQ(w.music->volume, eng::approach(v, 0.3f, 0.02f, 10));

  // Out of the pause the sliders neither write nor follow.
  w.gm->MusicVolDown();
  w.musicSlider->value = 0.9f;
  w.frames(1);
  EXPECT_EQ(w.data->musicVol, 0.3f);
  EXPECT_EQ(w.musicSlider->value, 0.9f);
}

TEST(SFXVol, AppliesTheEffectVolumeOnCreationAndEveryFrameWhilePaused) {
  CompletionWorld w;
  w.data->sfxVol = 0.5f;
  // Created deferred so that the source is complete before activation, when the volume is first
  // applied.
  eng::SceneObject& o = w.world.createDeferred("Effect", w.hub);
  auto& source = o.add<eng::AudioSource>();
  source.volume = 1;
  o.add<game::SFXVol>();
  w.world.activateTree(o);
  EXPECT_EQ(source.volume, 0.5f);
  w.start();
  w.data->sfxVol = 0.2f;
  w.frames(5);
  EXPECT_EQ(source.volume, 0.5f) << "outside the pause it keeps its volume";
  w.gm->PauseGame();
  w.frames(1);
  w.data->sfxVol = 0.7f;
  w.frames(1);
  // The result is the saved 0.7 itself, not 0.7 times the earlier 0.5: the volume is replaced, not
  // scaled again and again.
  EXPECT_EQ(source.volume, 0.7f);
  w.gm->PauseGame();
  w.frames(1);
  w.data->sfxVol = 0.1f;
  w.frames(3);
  EXPECT_EQ(source.volume, 0.7f);
}

TEST(SFXVol, WhereTheMainCameraHasNoControllerTheVolumeIsAppliedOnce) {
  // Declared before the world, so the folder is destroyed after it.
  testplay::PrivateData folder;
  eng::World world;
  folder.useIn(world);
  eng::SceneObject& gameData = world.create("GameData");
  auto& data = gameData.add<game::SaveData>();
  data.sfxVol = 0.4f;
  // The tag is present but no level controller is attached, so there is no pause state to follow
  // and later changes to the saved volume are ignored.
  world.create("MenuCamera").setTag("MainCamera");
  eng::SceneObject& o = world.createDeferred("Click");
  auto& source = o.add<eng::AudioSource>();
  o.add<game::SFXVol>();
  world.activateTree(o);
  EXPECT_EQ(source.volume, 0.4f);
  data.sfxVol = 0.9f;
  world.frame(0.02f);
  EXPECT_EQ(source.volume, 0.4f);
}

TEST(Diamonds, ABalanceBelowZeroIsRaisedToZeroAndTheCounterShowsIt) {
  CompletionWorld w;
  w.start();
  EXPECT_EQ(w.diamondsText->text, "10");
  w.data->diamonds = -3;
  w.frames(1);
  // The balance is corrected in the saved data too, not just in the displayed text.
  EXPECT_EQ(w.data->diamonds, 0);
  EXPECT_EQ(w.diamondsText->text, "0");
  w.data->diamonds = 42;
  w.frames(1);
  EXPECT_EQ(w.diamondsText->text, "42");
}

}  // namespace

namespace {

// A level's own track: put on the game data's music source when the level is created, and left
// running when that source already plays it.
TEST(LevelMusic, PutsTheLevelsTrackOnTheMusicSourceUnlessItAlreadyPlaysIt) {
  struct Case {
    const char* what;
    bool sameClip, playing, withTrack;
    bool expectTrack;
    int expectPlays;  // play() calls made by the level's creation
  };
  const Case cases[] = {
      {"another track was playing", false, true, true, true, 1},
      {"the music was stopped (back from the menu)", false, false, true, true, 1},
      {"the same track plays on", true, true, true, true, 0},
      {"the same track, stopped", true, false, true, true, 1},
      {"a level without a track", false, true, false, false, 0},
  };
  for (const Case& c : cases) {
    CompletionWorld w;
    w.start();
    const eng::ClipRef track = testplay::testClip("sounds/music_cave.ogg");
    // Swaps the clip without calling play(), so the play count stays as the start left it.
    if (c.sameClip) w.music->clip = track;
    // The level controller started the music at its enable.
    if (!c.playing) w.music->stop();
    const eng::ClipRef before = w.music->clip;
    // Starting the world may already have played the music, so only the difference from here on is
    // attributed to the new level.
    const int plays = w.music->playCount();
    eng::SceneObject& root = w.world.createDeferred("NextLevel");
    auto& lm = root.add<game::LevelMusic>();
    if (c.withTrack) lm.music = track;
    w.world.activateTree(root);
    EXPECT_EQ(w.music->clip == track, c.expectTrack) << c.what;
    // For a level without a track, differing from the track proves little; the old clip must still
    // be in place.
    if (!c.withTrack) {
      EXPECT_EQ(w.music->clip, before) << c.what;
    }
    EXPECT_EQ(w.music->playCount() - plays, c.expectPlays) << c.what;
    EXPECT_EQ(w.music->isPlaying(), c.playing || c.expectPlays > 0) << c.what;
  }
}

}  // namespace
