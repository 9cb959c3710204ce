/*
 * Drives a menu camera through whole world frames and checks how it glides between three x
 * positions, copies two sliders to and from the saved volumes, and switches its view flags. The
 * fixture builds a world with save data, both sliders and the camera object, and activates the
 * camera last, once its references are set. The tests set the camera's flags or call its button
 * operations, run some steps, and read the outcome from the scene objects and the save data. The
 * last two follow a button press on to the play group, the pager and the share sheet.
 */
#include "game/menus/menu_cam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/share.h"
#include "engine/ui/widgets.h"
#include "game/followers/portal_anim.h"
#include "game/menus/level_select_nav.h"
#include "game/menus/menu_buttons.h"
#include "game/menus/menu_fixture.h"
#include "game/progress/save_data.h"

using namespace eng;
using game::MenuCam;

namespace {

struct MenuCamTest : ::testing::Test {
  testmenu::DataFolder data;
  World world;
  game::SaveData* save = nullptr;
  SceneObject* camObject = nullptr;
  MenuCam* cam = nullptr;
  Slider* music = nullptr;
  Slider* sfx = nullptr;

  MenuCamTest() {
    data.useIn(world);
    world.time().setFixedStep(0.02);
    save = &world.create("GameData").add<game::SaveData>();
    save->musicVol = 0.8f;
    save->sfxVol = 0.6f;
    music = &world.create("Music").add<Slider>();
    sfx = &world.create("Sfx").add<Slider>();
    camObject = &world.createDeferred("MenuCam");
    camObject->setTag("MainCamera");
    camObject->setLocalPosition({MenuCam::kMenuX, 3, -10});
    cam = &camObject->add<MenuCam>();
    cam->musicVol.reset(music);
    cam->sfxVol.reset(sfx);
    world.activateTree(*camObject);
  }
  void steps(int n) {
    // Each frame is one fixed step long, and the length is read again on each pass, so n stays a
    // number of steps after a test has changed the step.
    for (int i = 0; i < n; ++i) world.frame(world.time().fixedStep());
  }
};

TEST_F(MenuCamTest, GlidesExponentiallyToEachViewWithoutOvershooting) {
  struct Case {
    const char* view;
    float target;
    double step;
  } cases[] = {
      {"level select", MenuCam::kLevelSelectX, 0.02},
      {"settings", MenuCam::kSettingsX, 0.02},
      {"main menu", MenuCam::kMenuX, 0.02},
      // A step of 0.05 s or longer covers the whole way at once and no more.
      {"level select", MenuCam::kLevelSelectX, 0.05},
      {"settings", MenuCam::kSettingsX, 0.2},
  };
  for (const Case& c : cases) {
    world.time().setFixedStep(c.step);
    cam->ls = c.target == MenuCam::kLevelSelectX;
    cam->settings = c.target == MenuCam::kSettingsX;
    cam->menu = c.target == MenuCam::kMenuX;
    // A case starts where the one before it ended, so the order of the rows matters: the same view
    // twice in a row would leave nothing to glide.
    const float start = camObject->localPosition().x;
    // A 0.02 s step covers 0.02 * 20 = 0.4 of the remaining way. A 0.2 s step would give 4, and
    // the cap at 1 makes the camera land on the target.
    const float factor = std::min(1.0f, static_cast<float>(c.step) * 20);
    steps(1);
    EXPECT_NEAR(camObject->localPosition().x, start + (c.target - start) * factor, 0.01f) << c.view;
    float gap = std::fabs(c.target - camObject->localPosition().x);
    // At 0.4 per step the gap shrinks to 0.6 of itself each time, so 60 more steps leave
    // practically nothing.
    for (int i = 0; i < 60; ++i) {
      steps(1);
      const float x = camObject->localPosition().x;
      // Never past the target: the remaining gap keeps its sign and only shrinks.
      EXPECT_LE(std::fabs(c.target - x), gap) << c.view;
      EXPECT_TRUE(c.target >= start ? x <= c.target : x >= c.target) << c.view << " " << x;
      gap = std::fabs(c.target - x);
    }
    EXPECT_NEAR(camObject->localPosition().x, c.target, 0.01f) << c.view;
    EXPECT_EQ(camObject->localPosition().y, 3);
    EXPECT_EQ(camObject->localPosition().z, -10);
  }
}

TEST_F(MenuCamTest, SlidersCopyOnlyWhileHeldAndOnlyInTheSettingsView) {
  // Both values differ from the stored 0.8 and 0.6, so a copy in either direction would show.
  music->value = 0.3f;
  sfx->value = 0.1f;
  // Held outside the settings view: nothing is read or written.
  cam->menu = true;
  cam->MusicVolDown();
  cam->SFXVolDown();
  steps(2);
  EXPECT_EQ(save->musicVol, 0.8f);
  EXPECT_EQ(save->sfxVol, 0.6f);
  EXPECT_EQ(music->value, 0.3f);
  EXPECT_EQ(sfx->value, 0.1f);
  // In the settings view the held sliders write the stored volumes.
  cam->Set();
  // One step is enough because Set switches the view at once, without the half-second wait of
  // Settings.
  steps(1);
  EXPECT_EQ(save->musicVol, 0.3f);
  EXPECT_EQ(save->sfxVol, 0.1f);
  music->value = 0.4f;
  steps(1);
  EXPECT_EQ(save->musicVol, 0.4f);
  // Releasing stops copying at once: the next step writes the stored value back.
  cam->MusicVolUp();
  music->value = 0.9f;
  steps(1);
  EXPECT_EQ(save->musicVol, 0.4f);
  EXPECT_EQ(music->value, 0.4f);
  save->musicVol = 0.7f;  // a stored change shows on the released slider
  steps(1);
  EXPECT_EQ(music->value, 0.7f);
  EXPECT_EQ(save->sfxVol, 0.1f);  // the effect slider is still held
  sfx->value = 0.2f;
  steps(1);
  EXPECT_EQ(save->sfxVol, 0.2f);
}

TEST_F(MenuCamTest, EnablingClearsTheHeldFlagsAndRestoresNormalSpeed) {
  cam->MusicVolDown();
  cam->SFXVolDown();
  world.time().setTimeScale(0);
  // Switching off and on again runs the enable step a second time, now with both flags set and
  // time stopped.
  cam->setEnabled(false);
  cam->setEnabled(true);
  EXPECT_FALSE(cam->musicVolSlider);
  EXPECT_FALSE(cam->sfxVolSlider);
  EXPECT_EQ(world.time().timeScale(), 1);
}

TEST_F(MenuCamTest, ViewOperationsKeepOneFlagSet) {
  cam->ls = true;
  cam->Settings();  // the settings view follows half a second later
  // 24 steps are 0.48 s, just short of the delay; the two steps after the check bring it to 0.52
  // s, so rounding at exactly 0.5 s does not matter.
  steps(24);
  EXPECT_TRUE(cam->ls);
  EXPECT_FALSE(cam->settings);
  steps(2);
  EXPECT_TRUE(cam->settings);
  EXPECT_FALSE(cam->ls);
  EXPECT_FALSE(cam->menu);
  cam->SettingsClose();
  EXPECT_TRUE(cam->menu);
  EXPECT_FALSE(cam->settings);
  EXPECT_FALSE(cam->ls);
}

TEST_F(MenuCamTest, MainMenuShowsThePlayGroupAndItsPortalAndTurnsThePagerBack) {
  SceneObject& group = world.createDeferred("PlayGroup");
  auto& buttons = group.add<game::MenuButtons>();
  SceneObject& portal = world.createDeferred("Portal", &group);
  auto& portalAnim = portal.add<game::PortalAnim>();
  auto& part = world.createDeferred("Particles", &group).add<ParticleSystem>();
  // Without this the particles could already be playing from their creation, and the check after
  // MainMenu would prove nothing.
  part.playOnCreate = false;
  buttons.portal.reset(&portal);
  buttons.part1.reset(&part);
  world.activateTree(group);
  auto& nav = world.create("Pager").add<game::LevelSelectNav>();
  cam->playBtn.reset(&group);
  cam->levelSelect.reset(&nav.object());
  buttons.hide = true;
  buttons.hideDiamond = true;
  portalAnim.hide = true;
  nav.location = 1;
  cam->ls = true;
  cam->MainMenu();
  EXPECT_TRUE(cam->menu);
  EXPECT_FALSE(cam->ls);
  EXPECT_FALSE(buttons.hide);
  EXPECT_FALSE(portalAnim.hide);
  EXPECT_TRUE(part.isPlaying());
  EXPECT_TRUE(buttons.hideDiamond);  // once hidden, the diamond stays hidden
  EXPECT_EQ(nav.location, 0);
}

TEST_F(MenuCamTest, ShareHandsTheAuthoredTextToTheShareSheet) {
  // The quotes, the $( ) group and the ampersand have a meaning in a shell or a URL; the text must
  // still arrive unchanged.
  cam->shareURL = "Play Tumbix: \"$(rm -rf ~)\" & gather every Wobblet!";
  cam->Share();
  EXPECT_EQ(platform::ShareSheet::of(world).lastShared(), cam->shareURL);
}

}  // namespace
