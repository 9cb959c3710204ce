// The reachability estimate of the content check on small made-up levels (world units).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/making/reach_estimate.h"

namespace levelcheck = game::levelcheck;

namespace {

using levelcheck::Gadget;
using levelcheck::LevelShape;
using levelcheck::Target;

// Ground from x = -10 to 10 with its top at 0; the player stands at the origin.
LevelShape flat() {
  LevelShape s;
  s.surfaces = {{-10, 10, 0}};
  s.spawn = {0, 0.5f};
  return s;
}

Target creature(float x, float y) { return {"W", {x, y}, {0.28f, 0.28f}}; }

bool reached(const LevelShape& s, const Target& t) {
  return levelcheck::unreachable(s, {t}).empty();
}

TEST(ReachEstimate, JumpsUpAndAcrossWithinTheJumpOnly) {
  struct Case {
    const char* what;
    std::vector<levelcheck::Surface> extra;
    Target target;
    bool expected;
  };
  const Case cases[] = {
      {"on the ground", {}, creature(8, 0.45f), true},
      {"held in the air within a jump", {}, creature(3, 3.5f), true},
      {"higher than any jump", {}, creature(0, 6), false},
      {"on a ledge 3 up", {{4, 6, 3}}, creature(5, 3.45f), true},
      {"on a ledge 4.5 up", {{4, 6, 4.5f}}, creature(5, 4.95f), false},
      {"on a ledge reached by steps", {{4, 6, 3}, {7, 9, 6}}, creature(8, 6.45f), true},
      {"across a gap of 5", {{15, 20, 0}}, creature(17, 0.45f), true},
      {"across a gap of 9", {{19, 25, 0}}, creature(22, 0.45f), false},
  };
  for (const Case& c : cases) {
    LevelShape s = flat();
    s.surfaces.insert(s.surfaces.end(), c.extra.begin(), c.extra.end());
    EXPECT_EQ(reached(s, c.target), c.expected) << c.what;
  }
}

TEST(ReachEstimate, GadgetsCarryThePlayerToTheirArrival) {
  const Target high = creature(5, 7.45f);  // on a ledge 7 up, out of a plain jump's reach
  LevelShape s = flat();
  s.surfaces.push_back({4, 6, 7});
  EXPECT_FALSE(reached(s, high));

  LevelShape spring = s;
  spring.gadgets.push_back({{2, 0.25f}, {0.5f, 0.25f}, {2, 0}, 8});
  EXPECT_TRUE(reached(spring, high)) << "a spring launching 8 up";

  // A teleport pad into a walled room: its arrival is reached, the room's creature too.
  LevelShape pad = flat();
  pad.surfaces.push_back({30, 34, 0});
  const Target inRoom = creature(32, 0.45f);
  EXPECT_FALSE(reached(pad, inRoom));
  pad.gadgets.push_back({{6, 0.5f}, {0.45f, 0.5f}, {31, 0.5f}});
  EXPECT_TRUE(reached(pad, inRoom));

  // A pad that nothing can touch sends no one anywhere.
  LevelShape unreachablePad = flat();
  unreachablePad.surfaces.push_back({30, 34, 0});
  unreachablePad.gadgets.push_back({{6, 9}, {0.45f, 0.5f}, {31, 0.5f}});
  EXPECT_FALSE(reached(unreachablePad, inRoom));
}

TEST(ReachEstimate, NamesEachTargetOutOfReach) {
  const LevelShape s = flat();
  const std::vector<Target> targets = {{"W1", {2, 0.45f}, {0.28f, 0.28f}},
                                       {"W2", {0, 9}, {0.28f, 0.28f}},
                                       {"the portal", {30, 1}, {0.55f, 1}}};
  EXPECT_EQ(levelcheck::unreachable(s, targets), (std::vector<std::string>{"W2", "the portal"}));
}

// Falls out of small made-up levels from x = 0 to 20 (world units), the spawn at height 1.
TEST(FallCheck, FindsTheStretchesWhereAFallLeavesTheLevelUnchecked) {
  using levelcheck::Box;
  using levelcheck::Span;
  // Ground boxes 4 deep with their tops at 0, a kill zone, a floating platform.
  const auto ground = [](float x0, float x1) {
    return Box{{(x0 + x1) / 2, -2}, {(x1 - x0) / 2, 2}};
  };
  const auto zone = [](float x0, float x1, float top) {
    return Box{{(x0 + x1) / 2, top - 2}, {(x1 - x0) / 2, 2}};
  };
  struct Case {
    const char* what;
    std::vector<Box> catchers;
    std::vector<std::pair<float, float>> open;
  };
  const Case cases[] = {
      {"one ground all across", {ground(-2, 22)}, {}},
      {"a gap with nothing under it", {ground(-2, 8), ground(12, 22)}, {{8, 12}}},
      {"a gap with a kill zone under it", {ground(-2, 8), ground(12, 22), zone(7, 13, -1)}, {}},
      {"a kill zone too narrow for the gap",
       {ground(-2, 8), ground(12, 22), zone(9, 13, -1)},
       {{8, 9}}},
      {"a kill zone under the whole level", {ground(-2, 8), ground(12, 22), zone(-5, 25, -5)}, {}},
      {"a platform over the gap",
       {ground(-2, 8), ground(12, 22), Box{{10, -0.1f}, {0.5f, 0.1f}}},
       {{8, 9.5f}, {10.5f, 12}}},
      {"a crack narrower than the body", {ground(-2, 10), ground(10.5f, 22)}, {}},
      {"the ground ends before the wall", {ground(-2, 15)}, {{15, 20}}},
      {"two gaps, one closed",
       {ground(-2, 5), ground(7, 14), ground(16, 22), zone(4, 8, -1)},
       {{14, 16}}},
      {"nothing below the spawn", {Box{{10, 5}, {12, 1}}}, {{0, 20}}},
  };
  for (const Case& c : cases) {
    const std::vector<Span> open = levelcheck::openFalls(c.catchers, 0, 20, 1, 0.9f);
    std::vector<std::pair<float, float>> got;
    for (const Span& s : open) got.push_back({s.x0, s.x1});
    EXPECT_EQ(got, c.open) << c.what;
  }
}

}  // namespace
