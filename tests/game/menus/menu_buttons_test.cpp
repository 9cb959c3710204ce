/*
 * Checks what pressing the main menu's buttons does to a button group, its decorations and the
 * menu camera. Presses set flags at once, while the follow-up comes later on the world's clock, so
 * the tests count fixed steps of 0.02 s to look just before and after it. One helper builds a
 * group with every decoration; other tests use a bare group, which must take the same calls
 * without them.
 */
#include "game/menus/menu_buttons.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/world.h"
#include "engine/particles/particle_system.h"
#include "game/followers/portal_anim.h"
#include "game/menus/menu_cam.h"
#include "game/menus/menu_fixture.h"
#include "game/props/bounce_movement.h"

using namespace eng;
using game::MenuButtons;

namespace {

struct MenuButtonsTest : ::testing::Test {
  World world;
  SceneObject* camObject = nullptr;
  game::MenuCam* cam = nullptr;
  int sparksMade = 0;
  // Counts the sparks as they are made. The lambda holds the fixture's address, so the template
  // must not outlive it.
  eng::TemplateRef spark = std::make_shared<testmenu::CodeTemplate>("Spark", [this](World& w) {
    ++sparksMade;
    return &w.createDeferred("Spark");
  });

  MenuButtonsTest() {
    world.time().setFixedStep(0.02);
    camObject = &world.create("MenuCam");
    camObject->setTag("MainCamera");
    cam = &camObject->add<game::MenuCam>();
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.frame(0.02f);
  }
  // A play button group with every decoration.
  struct Group {
    // The world owns everything these point to; the struct only keeps it within reach.
    SceneObject* object;
    MenuButtons* buttons;
    game::PortalAnim* portal;
    ParticleSystem *part1, *part2;
    SceneObject* diamond;
  };
  Group fullGroup() {
    Group g{};
    // Deferred so that the references below are set before any component wakes; activateTree has
    // to come last.
    g.object = &world.createDeferred("PlayGroup");
    g.buttons = &g.object->add<MenuButtons>();
    g.portal = &world.createDeferred("Portal", g.object).add<game::PortalAnim>();
    g.part1 = &world.createDeferred("P1", g.object).add<ParticleSystem>();
    g.part2 = &world.createDeferred("P2", g.object).add<ParticleSystem>();
    g.diamond = &world.createDeferred("Diamond", g.object);
    g.diamond->setLocalScale({2, 2, 1});
    g.buttons->portal.reset(&g.portal->object());
    g.buttons->part1.reset(g.part1);
    g.buttons->part2.reset(g.part2);
    g.buttons->diamond.reset(g.diamond);
    g.buttons->diamondSpark = spark;
    world.activateTree(*g.object);
    return g;
  }
};

TEST_F(MenuButtonsTest, ShowHidePressedTwiceRunsHidePortalTwiceATenthAfterEachPress) {
  Group g = fullGroup();
  g.buttons->ShowHide();
  EXPECT_TRUE(g.buttons->hide);
  steps(2);  // 0.04 s
  // Both presses schedule HidePortal, even this one that turns hide off again. The calls fall due
  // at 0.1 s and 0.14 s, which is after five and seven steps.
  g.buttons->ShowHide();
  EXPECT_FALSE(g.buttons->hide);  // the second press shows the group again
  steps(3);                       // 0.1 s after the first press
  EXPECT_EQ(sparksMade, 1);
  EXPECT_TRUE(g.portal->hide);
  steps(2);  // 0.1 s after the second press
  EXPECT_EQ(sparksMade, 2);
}

TEST_F(MenuButtonsTest, HidePortalHidesTheDecorationAndPlacesTheSpark) {
  Group g = fullGroup();
  // The group is moved away from the origin to show that the spark's place is fixed and does not
  // follow it.
  g.object->setLocalPosition({1000, 50, 0});
  ASSERT_TRUE(g.part1->isPlaying());
  g.buttons->HidePortal();
  EXPECT_TRUE(g.portal->hide);
  EXPECT_FALSE(g.part1->isPlaying());
  EXPECT_FALSE(g.part2->isPlaying());
  EXPECT_TRUE(g.buttons->hideDiamond);
  SceneObject* s = world.findByName("Spark");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->parent(), nullptr);
  EXPECT_EQ(s->localPosition(), (Vec3{635.6f, 180.97f, 0}));
  EXPECT_EQ(s->localScale(), (Vec3{120, 120, 0}));
  steps(1);
  EXPECT_FLOAT_EQ(g.diamond->localScale().x, 2 * 0.6f);  // rate 20 over one 0.02 s step
  // Showing the portal again does not bring the diamond back.
  g.buttons->ShowPortal();
  EXPECT_FALSE(g.portal->hide);
  EXPECT_TRUE(g.part1->isPlaying());
  EXPECT_TRUE(g.part2->isPlaying());
  steps(1);
  // From 1.2 the step takes another 0.4 of the size, down to 0.72, because hideDiamond stays set.
  EXPECT_FLOAT_EQ(g.diamond->localScale().x, 2 * 0.6f * 0.6f);
}

TEST_F(MenuButtonsTest, ABareGroupSkipsTheDecorationAndTheSpin) {
  SceneObject& o = world.create("Group");
  auto& b = o.add<MenuButtons>();
  b.scaleUp = {1.5f, 1.5f, 1};
  o.setLocalScale({0, 0, 0});
  // None of the references is set and there is no Rot, so each call has to skip what is absent.
  b.ShowHide();
  b.HidePortal();
  b.ShowPortal();
  b.Settings();
  EXPECT_TRUE(b.hide);
  EXPECT_FALSE(b.hideDiamond);
  // With hide off the group grows towards scaleUp, 0.4 of the way in a step: x from 0 to 0.6 and z
  // from 0 to 0.4.
  b.hide = false;
  steps(1);
  EXPECT_FLOAT_EQ(o.localScale().x, 1.5f * 0.4f);
  EXPECT_FLOAT_EQ(o.localScale().z, 0.4f);
  EXPECT_EQ(sparksMade, 0);
}

TEST_F(MenuButtonsTest, SettingsTogglesTheSpinOfTheGroupsRot) {
  SceneObject& o = world.create("Group");
  auto& b = o.add<MenuButtons>();
  auto& rot = o.add<game::Rot>();
  steps(1);
  EXPECT_EQ(rot.rotationsPerMinute, 10);
  b.Settings();
  steps(1);
  // The toggle switches between 10 and a faster backward spin, and is read after a step each time.
  EXPECT_EQ(rot.rotationsPerMinute, -90);
  b.Settings();
  steps(1);
  EXPECT_EQ(rot.rotationsPerMinute, 10);
}

TEST_F(MenuButtonsTest, PlayButtonHandsOverToTheLevelSelectHalfASecondLater) {
  SceneObject& o = world.create("Group");
  auto& b = o.add<MenuButtons>();
  // Nothing set this reference here: the component found the tagged camera itself, so the camera
  // must exist first.
  EXPECT_EQ(b.mainCam.get(), camObject);
  cam->menu = true;
  // Both flags start on, so the end of the test can tell the one that is cleared from the one left
  // alone.
  cam->settings = true;
  b.PlayBtn();
  // 24 steps are 0.48 s, just short of the delay, and two more make 0.52 s. Neither check falls on
  // the half second itself, where rounding could decide.
  steps(24);
  EXPECT_FALSE(cam->ls);
  steps(2);
  EXPECT_TRUE(cam->ls);
  EXPECT_FALSE(cam->menu);
  EXPECT_TRUE(cam->settings);  // left as it was
}

}  // namespace
