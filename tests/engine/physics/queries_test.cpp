/*
 * Tests the questions that can be put to the physics world outside a step: which colliders a box
 * overlaps, and how far apart or how deep two colliders are. Each test builds boxes with the
 * fixture, changes them directly and asks again, often without stepping, so an answer has to come
 * from the colliders as they stand now and not as the last step left them. Layer mask, trigger
 * setting and enabled state decide what an overlap query may return. Expected values follow from
 * the box edges by hand; sizes, the query's included, are full widths.
 */
#include <cmath>

#include "engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using PhysicsQueries = PhysicsWorld;

// Keeps the order of the query's result, so the comparisons below also check that colliders come
// back in the order they were created.
std::vector<std::string> names(const std::vector<Collider*>& v) {
  std::vector<std::string> out;
  for (auto* c : v) out.push_back(c->object().name());
  return out;
}

TEST_F(PhysicsQueries, OverlapBoxSeesTheLayersAndTriggersTheSettingsLetIn) {
  box("Ground", {0, 0}, {2, 2}, false, false);
  box("Ignored", {0.5f, 0}, {1, 1}, false, false).layer = 2;
  box("Zone", {-0.5f, 0}, {1, 1}, true, false);
  // Spans x 0.4 to 1.4, so it reaches 0.1 into the query box, which ends at 0.5.
  box("Wall", {0.9f, 0}, {1, 1}, false, false).layer = 5;
  box("Off", {0, 0}, {1, 1}, false, false).setEnabled(false);
  box("Hidden", {0, 0}, {1, 1}, false, false).object().setActive(false);
  box("Far", {10, 0}, {1, 1}, false, false);
  using Names = std::vector<std::string>;
  EXPECT_EQ(names(physics.overlapBox({0, 0}, {1, 1})), (Names{"Ground", "Wall"}));
  physics.setQueriesHitTriggers(true);
  EXPECT_EQ(names(physics.overlapBox({0, 0}, {1, 1})), (Names{"Ground", "Zone", "Wall"}));
  // A mask passed with the call takes the place of the world's query mask: layer 2 is found here
  // although the plain call leaves it out, and the others drop out because their layers are not in
  // it.
  EXPECT_EQ(names(physics.overlapBox({0, 0}, {1, 1}, 1u << 2)), Names{"Ignored"});
  physics.setQueryMask(~0u);
  EXPECT_EQ(names(physics.overlapBox({0, 0}, {1, 1})),
            (Names{"Ground", "Ignored", "Zone", "Wall"}));
  EXPECT_EQ(names(physics.overlapBox({10, 0}, {0, 0})), Names{"Far"});  // a point
}

TEST_F(PhysicsQueries, ATriggerMovedByCodeIsWhereItNowIsForQueriesAndOnceMadeSolid) {
  // Triggers moved by code over several steps, one then seen by a query, one made solid.
  Collider& zone = box("Zone", {0, 0}, {1, 1}, true, false);
  Collider& lid = box("Lid", {0, -4}, {2, 1}, true, false);
  // A first step at the old places, so that a position kept from it would show up in the checks
  // below.
  step();
  for (int i = 0; i < 5; ++i) {
    zone.object().translate({1, 0, 0});
    lid.object().translate({1, 0, 0});
    step();
  }
  lid.trigger = false;
  // The lid ends at (5, -4) with its top at -3.5, so a crate of half height 0.5 comes to rest at
  // -3. Falling 2 units under gravity 10 takes about 0.63 s, or 32 steps of 0.02; the rest of the
  // 60 let it settle.
  Collider& crate = box("Crate", {5, -1}, {1, 1});
  crate.object().add<Body>();
  physics.setGravity({0, -10});
  step(60);
  EXPECT_NEAR(pos(crate).y, -3.0f, 0.05f);  // resting on the lid where it now is
  // The lid has no ContactLog, and the crate hears a single hit however long it rests there.
  EXPECT_EQ(take(), Log{"Crate: hit Lid"});
  physics.setQueriesHitTriggers(true);
  EXPECT_TRUE(physics.overlapBox({0, 0}, {0.5f, 0.5f}).empty());
  EXPECT_EQ(names(physics.overlapBox({5, 0}, {0.5f, 0.5f})), std::vector<std::string>{"Zone"});
}

TEST_F(PhysicsQueries, OverlapBoxSeesCollidersWhereTheyAreNowAndIgnoresTheSkin) {
  Collider& c = box("Crate", {0, 0}, {1, 1}, false, false);
  step();
  c.object().setLocalPosition({5, 0, 0});  // moved by code since the last step
  EXPECT_TRUE(physics.overlapBox({0, 0}, {1, 1}).empty());
  EXPECT_EQ(physics.overlapBox({5, 0}, {1, 1}).size(), 1u);
  // 0.015 apart is apart (Box2D's polygons carry a 0.01 skin each); a sliver of overlap counts.
  EXPECT_TRUE(physics.overlapBox({3.985f, 0}, {1, 1}).empty());
  EXPECT_EQ(physics.overlapBox({4.01f, 0}, {1, 1}).size(), 1u);
}

// Back-to-back queries with one change between them: each kind of change is seen by the second
// query, although nothing else happened in between (no step, no other move).
TEST_F(PhysicsQueries, EachQuerySeesWhatChangedSinceTheQueryBefore) {
  struct Case {
    const char* what;
    void (*change)(Collider&);
    // Whether the crate should still be found; gaining a kinematic body is the one change that
    // leaves it in reach.
    bool foundAfter;
  };
  const Case cases[] = {
      {"moved away",
       [](Collider& c) {
         c.object().setLocalPosition({5, 0, 0});
       },
       false},
      {"parent moved",
       [](Collider& c) {
         c.object().parent()->setLocalPosition({5, 0, 0});
       },
       false},
      {"shrunk out of reach",
       [](Collider& c) {
         // Now spans x 0.45 to 0.55, short of the query's left edge at 0.75.
         c.size = {0.1f, 0.1f};
       },
       false},
      {"offset away",
       [](Collider& c) {
         c.offset = {5, 0};
       },
       false},
      {"made a trigger", [](Collider& c) { c.trigger = true; }, false},
      {"put on an ignored layer", [](Collider& c) { c.layer = 2; }, false},
      {"disabled", [](Collider& c) { c.setEnabled(false); }, false},
      {"object deactivated", [](Collider& c) { c.object().setActive(false); }, false},
      {"destroyed", [](Collider& c) { c.world().destroy(c.object()); }, false},
      {"given a body", [](Collider& c) { c.object().add<Body>().kinematic = true; }, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SceneObject& parent = world.create("Parent");
    Collider& c = box("Crate", {0, 0}, {1, 1}, false, false);
    c.object().setParent(&parent, false);
    c.object().setLocalPosition({0.5f, 0, 0});
    std::vector<Collider*> found;
    // The crate spans x 0 to 1 and the query 0.75 to 0.95, off the crate's centre so that
    // shrinking alone can take it out of reach.
    physics.overlapBox({0.85f, 0}, {0.2f, 0.2f}, found);
    ASSERT_EQ(found.size(), 1u);
    k.change(c);
    // The vector still holds the first result, so the expected 0 or 1 also requires the call to
    // replace its contents and not append to them.
    physics.overlapBox({0.85f, 0}, {0.2f, 0.2f}, found);
    EXPECT_EQ(found.size(), k.foundAfter ? 1u : 0u);
    // The crate has to go with its parent: one left behind at x 0 to 1 would be found by the
    // queries at the origin after the loop.
    world.destroy(parent);
    world.flushDestroys();
  }
  // A collider that is switched back on is found again.
  Collider& c = box("Crate", {0, 0}, {1, 1}, false, false);
  c.setEnabled(false);
  EXPECT_TRUE(physics.overlapBox({0, 0}, {0.2f, 0.2f}).empty());
  c.setEnabled(true);
  EXPECT_EQ(physics.overlapBox({0, 0}, {0.2f, 0.2f}).size(), 1u);
}

// One pair of boxes and the separation expected of it, with angles in degrees. The normal points
// from A to B while they overlap and from B to A when they are apart. For overlapping rows only
// the magnitude of the distance counts, as the test makes it negative itself.
struct SeparationCase {
  const char* what;
  Vec2 posA, sizeA;
  float angleA;
  Vec2 posB, sizeB;
  float angleB;
  bool overlapped;
  float distance;
  Vec2 normal;
};

TEST_F(PhysicsQueries, SeparationGivesDepthNormalAndPointsEvenForRotatedBoxes) {
  // About 0.7071, the height of the tip of a unit box turned by 45 degrees. A box above it with
  // its underside at 0.5 is 0.2071 deep; with its underside at 1.5 the gap is 0.7929.
  const float diag = std::sqrt(0.5f);  // half diagonal of a unit box
  const SeparationCase cases[] = {
      {"B sunk into a floor", {0, 0}, {4, 1}, 0, {0, 0.8f}, {1, 1}, 0, true, -0.2f, {0, 1}},
      {"B pushed into a wall", {0, 0}, {1, 4}, 0, {0.9f, 0}, {1, 1}, 0, true, -0.1f, {1, 0}},
      {"B deep under a ceiling", {0, 0}, {4, 1}, 0, {0, -0.6f}, {1, 1}, 0, true, -0.4f, {0, -1}},
      {"apart", {0, 0}, {1, 1}, 0, {3, 0}, {1, 1}, 0, false, 2, {-1, 0}},
      {"apart by less than the skin",
       {0, 0},
       {1, 1},
       0,
       {1.015f, 0},
       {1, 1},
       0,
       false,
       0.015f,
       {-1, 0}},
      {"B on the tip of a diamond",
       {0, 0},
       {1, 1},
       45,
       {0, 1},
       {1, 1},
       0,
       true,
       diag - 1.5f + 1,
       {0, 1}},
      {"B above a diamond", {0, 0}, {1, 1}, 45, {0, 2}, {1, 1}, 0, false, 1.5f - diag, {0, -1}},
      {"diamond B on a floor",
       {0, 0},
       {4, 1},
       0,
       {0, 1},
       {1, 1},
       45,
       true,
       0.5f - (1 - diag),
       {0, 1}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Collider& a = box("A", k.posA, k.sizeA, false, false);
    Collider& b = box("B", k.posB, k.sizeB, false, false);
    a.object().setLocalEuler({0, 0, k.angleA});
    b.object().setLocalEuler({0, 0, k.angleB});
    const Separation s = physics.separation(a, b);
    ASSERT_TRUE(s.valid);
    EXPECT_EQ(s.overlapped, k.overlapped);
    EXPECT_NEAR(s.distance, k.overlapped ? -std::abs(k.distance) : k.distance, 1e-4);
    EXPECT_NEAR(s.normal.x, k.normal.x, 1e-4);
    EXPECT_NEAR(s.normal.y, k.normal.y, 1e-4);
    // The points must be as far apart as the distance says, or the shift below would not close the
    // gap or undo the overlap exactly.
    EXPECT_NEAR((s.pointA - s.pointB).length(), std::abs(s.distance), 1e-4);
    // Moving B by pointA - pointB leaves the two just touching.
    b.object().setPosition(b.object().position() +
                           Vec3{s.pointA.x - s.pointB.x, s.pointA.y - s.pointB.y, 0});
    // Touching counts as apart, so overlapped has to be false here although the distance is about
    // 0.
    const Separation after = physics.separation(a, b);
    EXPECT_FALSE(after.overlapped);
    EXPECT_NEAR(after.distance, 0, 1e-4);
    world.destroy(a.object());
    world.destroy(b.object());
    world.flushDestroys();
  }
}

TEST_F(PhysicsQueries, SeparationNeedsTwoEnabledColliders) {
  Collider& a = box("A", {0, 0}, {1, 1}, false, false);
  Collider& b = box("B", {0.5f, 0}, {1, 1}, false, false);
  EXPECT_FALSE(physics.separation(a, a).valid);
  b.setEnabled(false);
  EXPECT_FALSE(physics.separation(a, b).valid);
  b.setEnabled(true);
  EXPECT_TRUE(physics.separation(a, b).valid);
}

TEST_F(PhysicsQueries, ColliderBoxFollowsPositionRotationAndScaleOfItsObject) {
  SceneObject& parent = world.create("Parent");
  // This multiplies the child's scale axis by axis: it stretches the box along its own x axis,
  // even though the quarter turn points that axis along world y.
  parent.setLocalScale({2, 1, 1});
  Collider& c = box("Box", {0, 0}, {1, 2}, false, false);
  c.object().setParent(&parent, false);
  c.object().setLocalPosition({0.5f, 2, 0});  // world (1, 2)
  c.object().setLocalScale({-1, 3, 0});       // flipped, and z scale 0 does not matter
  c.object().setLocalEuler({0, 0, 90});
  c.offset = {0.5f, 0};
  // Scale (-2, 3): half size (1, 3); the offset is mirrored to (-1, 0), then turned 90°.
  EXPECT_EQ(c.worldHalfSize(), (Vec2{1, 3}));
  EXPECT_FLOAT_EQ(c.worldAngle(), 90);
  EXPECT_NEAR(c.worldCenter().x, 1, 1e-5);
  EXPECT_NEAR(c.worldCenter().y, 1, 1e-5);
  // Turned a quarter: 6 wide and 2 high in the world, x in [-2, 4], y in [0, 2].
  EXPECT_EQ(names(physics.overlapBox({3.9f, 1}, {0.1f, 0.1f})), std::vector<std::string>{"Box"});
  EXPECT_TRUE(physics.overlapBox({1, 2.2f}, {0.1f, 0.1f}).empty());
}

}  // namespace
}  // namespace physics_test
