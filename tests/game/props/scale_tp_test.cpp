/*
 * Steps a shrink-then-grow scale effect through a small world and compares the visual's scale with
 * closed-form decay. The fixture leaves the effect disabled, so each test chooses when a cycle
 * begins. World steps are fixed at 0.02 s, which lets step counts stand for elapsed time.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "game/props/scale_tp.h"

using namespace eng;

namespace {

struct ScaleTPTest : ::testing::Test {
  World world;
  SceneObject* player = nullptr;
  SceneObject* visual = nullptr;
  game::ScaleTP* effect = nullptr;
  ScaleTPTest() {
    world.time().setFixedStep(0.02);
    player = &world.createDeferred("Player");
    visual = &world.createDeferred("Visual", player);
    visual->setLocalScale({18, 18, 1});
    effect = &player->add<game::ScaleTP>();
    effect->setEnabled(false);  // as on the template: off until a teleport
    world.activateTree(*player);
  }
  void run(int steps) {
    for (int i = 0; i < steps; ++i) world.frame(0.02f);
  }
};

TEST_F(ScaleTPTest, ShrinksThenGrowsBackThenSwitchesItselfOff) {
  run(5);
  EXPECT_EQ(visual->localScale(), (Vec3{18, 18, 1})) << "disabled: the visual is left alone";

  effect->setEnabled(true);
  EXPECT_FALSE(effect->scaleUp);
  run(20);  // 0.4 s of steps at rate 10: each keeps 1 - 0.02 * 10 of the scale
  // About 0.21, since 0.8^20 is roughly 0.0115.
  const float shrunk = 18 * std::pow(0.8f, 20);
  EXPECT_NEAR(visual->localScale().x, shrunk, 1e-3);
  EXPECT_NEAR(visual->localScale().z, std::pow(0.8f, 20), 1e-4);
  EXPECT_TRUE(effect->scaleUp) << "Up runs 0.4 s after the enable";

  run(20);  // growing at rate 15 toward (18, 18, 1)
  // The gap to 18 keeps 1 - 0.02 * 15 = 0.7 per step, so about 17.79 falls to 0.014 and the scale
  // ends near 17.986, not exactly 18.
  const float grown = 18 - (18 - shrunk) * std::pow(0.7f, 20);
  EXPECT_NEAR(visual->localScale().y, grown, 1e-3);
  EXPECT_FALSE(effect->enabled()) << "Hide runs 0.4 s after Up";

  run(10);
  EXPECT_NEAR(visual->localScale().y, grown, 1e-3) << "the scale stays where it reached";
}

TEST_F(ScaleTPTest, EachEnableStartsAFreshShrink) {
  effect->setEnabled(true);
  run(40);
  ASSERT_FALSE(effect->enabled());
  effect->setEnabled(true);
  EXPECT_FALSE(effect->scaleUp);
  // One step takes the scale from about 17.986 to 14.39, so a value below 17 shows that shrinking
  // has resumed.
  run(1);
  EXPECT_LT(visual->localScale().x, 17.0f);
}

}  // namespace
