// The lurking monster's two distance tests within one physics step: "near" is judged from where
// the step begins, the leap from where the step's approach has just moved the monster.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/props/bounce_movement.h"

using namespace eng;

namespace {

struct Case {
  const char* what;
  float posX;     // the alert spot; the monster starts at x 0 and moves 2 % of the way per step
  float playerX;  // the player's world x
  bool leaps;
  float movedX;  // the monster's x after the step
};

TEST(MonsterLeap, NearFromTheStartOfTheStepLeapFromWhereItMovedTo) {
  const Case cases[] = {
      {"moving toward the player brings it within 1", 50, 1.9f, true, 1},
      {"within 1 at the start but moving away", -50, 1, false, -1},
      {"standing still exactly 1 away", 0, 1, true, 0},
      {"standing still just over 1 away", 0, 1.01f, false, 0},
      {"exactly 5 away counts as near", 50, 5, false, 1},
      {"just over 5 away heads for pos2", 50, 5.01f, false, 0},
  };
  for (const Case& c : cases) {
    World world;
    SceneObject& player = world.create("Player");
    player.setTag("Player");
    player.setPosition({c.playerX, 0, 0});
    SceneObject& monster = world.create("Monster");
    auto& m = monster.add<game::BounceMovement>();
    m.player.reset(&player);
    m.pos = {c.posX, 0, 0};
    m.pos2 = {0, 0, 0};
    world.frame(0.02f);  // one physics step
    EXPECT_EQ(m.jump, c.leaps) << c.what;
    if (!c.leaps) {
      EXPECT_NEAR(monster.position().x, c.movedX, 1e-5) << c.what;
    }
  }
}

}  // namespace
