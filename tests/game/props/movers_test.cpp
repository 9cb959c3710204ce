/*
 * Checks the props that move by themselves: path followers, the lurking monster, and the ping-pong
 * and rotation components. A path holds its points and one index, `movingTo`, while a follower
 * pulls points from it through a cursor and moves toward the current one. The index lives in the
 * path, so followers of one path affect each other. The tests step a world by hand, mostly in
 * frames of 0.02 s, and compare positions with values worked out from speed and time.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "game/props/bounce_movement.h"
#include "game/props/follow_path.h"
#include "game/props/movement_path.h"

using namespace eng;
using game::FollowPath;
using game::MovementPath;

namespace {

// `path` points at a component the world owns, so it is valid only until the world is cleared or
// `makePath` sets it anew.
struct PathFixture : ::testing::Test {
  World world;
  MovementPath* path = nullptr;
  // The points are created as children of the path object and added in order, so an index in
  // `movingTo` is also an index into `points`.
  void makePath(int type, std::vector<Vec3> points) {
    auto& p = world.create("path");
    path = &p.add<MovementPath>();
    path->PathType = type;
    for (std::size_t i = 0; i < points.size(); ++i) {
      auto& pt = world.create(std::string("p").append(std::to_string(i)), &p);
      pt.setPosition(points[i]);
      path->PathSequence.emplace_back(&pt);
    }
  }
  // Records the index after each advance and stops early when the cursor ends, so a path that ends
  // too soon gives a shorter list and fails the comparison.
  std::vector<int> walk(int advances) {
    auto c = path->GetNextPathPoint();
    std::vector<int> out;
    for (int i = 0; i < advances && c.advance(); ++i) out.push_back(path->movingTo);
    return out;
  }
};

// The first advance gives the start point itself, and only later ones move the index. A linear
// path turns at its ends, so from 1 going backward it gives 1, 0, 1, 2. A loop wraps, so from 0
// backward it goes to 2. A single point repeats without end.
TEST_F(PathFixture, TraversalRules) {
  struct Case {
    int type, direction, start, points;
    std::vector<int> expect;
  } cases[] = {
      {MovementPath::linear, 1, 0, 3, {0, 1, 2, 1, 0, 1, 2}},
      {MovementPath::loop, 1, 0, 3, {0, 1, 2, 0, 1}},
      {MovementPath::loop, -1, 0, 3, {0, 2, 1, 0}},
      {MovementPath::linear, 1, 0, 1, {0, 0, 0}},
      {MovementPath::linear, -1, 1, 3, {1, 0, 1, 2}},
  };
  for (auto& c : cases) {
    world.clear();
    std::vector<Vec3> pts;
    for (int i = 0; i < c.points; ++i) pts.push_back({float(i), 0, 0});
    makePath(c.type, pts);
    path->movementDirection = c.direction;
    path->movingTo = c.start;
    EXPECT_EQ(walk(static_cast<int>(c.expect.size())), c.expect)
        << "type " << c.type << " dir " << c.direction;
  }
}

TEST_F(PathFixture, EmptyPathEndsAtOnce) {
  makePath(MovementPath::linear, {});
  auto c = path->GetNextPathPoint();
  EXPECT_FALSE(c.advance());
  EXPECT_EQ(c.current(), nullptr);
}

// At speed 1 a frame covers 0.02 units: 25 frames make 0.5, 44 make 0.88 and 46 make 0.92. The
// frame at 0.90, right on the goal distance, is stepped over because rounding could decide it
// either way.
TEST_F(PathFixture, FollowerMovesOneUnitPerSecondAndSwitchesWithinTheGoalDistance) {
  makePath(MovementPath::linear, {{0, 0, 0}, {1, 0, 0}});
  auto& mover = world.create("mover");
  auto& f = mover.add<FollowPath>();
  f.MyPath.reset(path);
  f.Speed = 1;
  world.frame(0.02f);  // first frame: placed at point 0, then one step toward it
  EXPECT_EQ(mover.position(), (Vec3{0, 0, 0}));
  EXPECT_EQ(path->movingTo, 1);  // reached point 0 at once, heading for point 1
  for (int i = 0; i < 25; ++i) world.frame(0.02f);
  EXPECT_NEAR(mover.position().x, 0.5f, 1e-4);
  // 0.88 along is still 0.12 from point 1; 0.92 is within 0.1 of it: the path turns back.
  for (int i = 0; i < 19; ++i) world.frame(0.02f);
  EXPECT_NEAR(mover.position().x, 0.88f, 1e-3);
  EXPECT_EQ(path->movingTo, 1);
  for (int i = 0; i < 2; ++i) world.frame(0.02f);
  EXPECT_NEAR(mover.position().x, 0.92f, 1e-3);
  EXPECT_EQ(path->movingTo, 0);
}

// Both start on point 0 and reach it in the first frame. One moves the index from 0 to 1 and the
// other from 1 to 2, so point 1 is skipped for the first.
TEST_F(PathFixture, TwoFollowersShareTheIndex) {
  makePath(MovementPath::loop, {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}});
  auto& a = world.create("a").add<FollowPath>();
  auto& b = world.create("b").add<FollowPath>();
  a.MyPath.reset(path);
  b.MyPath.reset(path);
  world.frame(0.02f);
  // Each follower advanced the shared index on reaching point 0.
  EXPECT_EQ(path->movingTo, 2);
}

// One follower has no path and the other a path without points. Two errors after five frames mean
// that each is logged once, not every frame.
TEST_F(PathFixture, MissingPathOrPointsLogsAndStays) {
  const log::Capture logged;
  auto& m1 = world.create("m1");
  m1.setPosition({3, 3, 0});
  m1.add<FollowPath>();
  makePath(MovementPath::linear, {});
  auto& m2 = world.create("m2");
  m2.add<FollowPath>().MyPath.reset(path);
  for (int i = 0; i < 5; ++i) world.frame(0.02f);
  EXPECT_EQ(m1.position(), (Vec3{3, 3, 0}));
  std::vector<std::string> errors;
  for (auto& l : logged.lines())
    if (l.level == log::Level::Error) errors.push_back(l.text);
  ASSERT_EQ(errors.size(), 2u);
  // `rfind` from position 0 is a prefix test, so text after the sentence is allowed.
  EXPECT_EQ(errors[0].rfind("Movement Path cannot be null, I must have a path to follow.", 0), 0u);
  EXPECT_EQ(errors[1].rfind("A path must have points in it to follow", 0), 0u);
}

// The player's distance picks the behaviour: beyond 5 the monster heads for `pos2`, within 5 for
// `pos`, and within 1 it leaps. At 2 % of the remaining way per step, 100 steps leave about 0.4 of
// the 3 units to `pos2`, hence the bound of -2.5.
TEST(Monster, FacesApproachesLeapsAndDragsTheCaughtPlayer) {
  World world;
  auto& player = world.create("player");
  player.setTag("Player");
  auto& monster = world.create("monster");
  auto& m = monster.add<game::BounceMovement>();
  m.pos = {0, 0, 0};
  m.pos2 = {0, -3, 0};
  m.jumpPos = {0, 2, 0};
  player.setPosition({-10, 0, 0});
  for (int i = 0; i < 100; ++i) world.frame(0.02f);
  EXPECT_EQ(m.player.get(), &player);  // found by tag once the player exists
  EXPECT_EQ(monster.localScale(), (Vec3{-1, 1, 1}));
  EXPECT_LT(monster.localPosition().y, -2.5f);  // toward pos2 while the player is far
  player.setPosition({3, 0, 0});
  for (int i = 0; i < 200; ++i) world.frame(0.02f);
  EXPECT_EQ(monster.localScale(), (Vec3{1, 1, 1}));
  EXPECT_GT(monster.localPosition().y, -0.1f);  // toward pos while within 5
  EXPECT_FALSE(m.jump);
  player.setPosition({0.5f, 0, 0});
  world.frame(0.02f);
  EXPECT_TRUE(m.jump);
  for (int i = 0; i < 60; ++i) world.frame(0.02f);  // Land falls due about 1 s after the leap
  EXPECT_FALSE(m.jump);
  // Set by hand in place of a real contact; the next step must then pull the player down.
  m.collidingPl = true;
  const float before = player.position().y;
  world.frame(0.02f);
  EXPECT_LT(player.position().y, before);
}

// The mover is halfway at 0.5 s going out and at 1.5 s coming back.
TEST(Spinners, PingPongAndRotation) {
  World world;
  auto& o = world.create("o");
  auto& b = o.add<game::BounceMovement1>();
  b.pos = {0, 0, 0};
  b.pos2 = {2, 0, 0};
  b.speed = 1;
  for (int i = 0; i < 25; ++i) world.frame(0.02f);  // t = 0.5
  EXPECT_NEAR(o.localPosition().x, 1.0f, 1e-3);
  for (int i = 0; i < 50; ++i) world.frame(0.02f);  // t = 1.5
  EXPECT_NEAR(o.localPosition().x, 1.0f, 1e-3);

  auto& s = world.create("s");
  auto& r = s.add<game::Rot>();
  r.rotationsPerMinute = 10;
  auto& img = s.add<Image>();
  r.fillAnim = true;
  img.fillAmount = 0.5f;
  world.frame(0.1f);
  EXPECT_NEAR(s.localEuler().z, -6.0f, 1e-4);  // -6 * 10 * 0.1
  // At 0.5 the fill is still growing toward 1. At 0.96 it counts as full, and the target flips to
  // 0.
  EXPECT_EQ(r.fillTo, 1.0f);
  EXPECT_GT(img.fillAmount, 0.5f);
  img.fillAmount = 0.96f;
  world.frame(0.02f);
  EXPECT_EQ(r.fillTo, 0.0f);
}

}  // namespace
