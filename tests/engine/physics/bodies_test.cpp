/*
 * Checks how Body and Collider components work with the physics world: forces, mass, poses written
 * back to objects, moves made by code, layers and settings. The tests place boxes with the
 * PhysicsWorld fixture, change something, advance by steps and then compare positions, velocities
 * or the logged contact lines. A step lasts 0.02 s, and the expected numbers are built on that. A
 * recurring rule is that a change made between steps takes effect in the next one.
 */
#include <cmath>
#include <functional>

#include "engine/core/log.h"
#include "engine/physics/body.h"
#include "engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using PhysicsBodies = PhysicsWorld;

// What a push zone does to the player: a body on the first stay, a push on every stay.
class PushOnStay final : public Component {
 public:
  static constexpr const char* kTypeName = "PushOnStay";
  void onTriggerStay(Collider&) override {
    // A Body is added on the first call alone; later calls find it and just push. The force has to
    // be given anew on each stay because it acts for a single step.
    Body* b = object().find<Body>();
    if (!b) {
      b = &object().add<Body>();
      b->setFreezeRotation(true);
    }
    b->addForce({50, 0});
  }
};

TEST_F(PhysicsBodies, BodyAddedAndRemovedOnALiveObjectKeepsItsTriggerContact) {
  physics.setGravity({0, -10});
  // Large enough that the player, pushed and falling for half a second, never leaves it; a way out
  // would break the run of stay lines.
  box("Zone", {0, 0}, {100, 100}, true, false);
  Collider& player = box("Player", {0, 0}, {1, 1});
  SceneObject& o = player.object();
  step();
  EXPECT_EQ(take(), Log{"Player: enter Zone"});
  o.add<PushOnStay>();
  step(25);
  Body* body = o.find<Body>();
  ASSERT_NE(body, nullptr);
  // Pushed toward +x and falling: the physics world moves the object now.
  EXPECT_GT(pos(player).x, 0.5f);
  EXPECT_LT(pos(player).y, -0.5f);
  EXPECT_GT(body->velocity().x, 0);
  // Must come before the Body is removed: at the next stay an enabled PushOnStay would find no
  // Body and add a new one.
  o.find<PushOnStay>()->setEnabled(false);
  o.removeComponent(*body);
  step();
  EXPECT_EQ(o.find<Body>(), nullptr);
  const Vec2 rest = pos(player);
  step(10);
  EXPECT_EQ(pos(player), rest);  // static again: nothing moves it
  o.translate({3, 0, 0});        // moved by code, still tracked
  step();
  const Log l = take();
  // One stay line for each step since the first take(): 25 + 1 + 10 + 1 = 37. Adding or removing
  // the Body must not end the contact and begin it again, which would log enter or exit lines.
  ASSERT_EQ(l.size(), 37u);
  for (const auto& line : l) EXPECT_EQ(line, "Player: stay Zone");
}

TEST_F(PhysicsBodies, ContinuousForceActsForOneStepOnly) {
  Collider& c = box("Box", {0, 0}, {1, 1}, false, false);
  Body& b = c.object().add<Body>();
  b.mass = 2;
  step();
  b.addForce({10, 0});
  b.addForce({10, 0});  // forces of one step add up
  step();
  // Two forces of 10 on a mass of 2 for one step: 20 / 2 * 0.02 = 0.2.
  EXPECT_NEAR(b.velocity().x, 20.0f / 2 * 0.02f, 1e-6);
  step(5);
  // Five more steps leave the velocity unchanged, so the force was not kept and nothing slows the
  // body.
  EXPECT_NEAR(b.velocity().x, 0.2f, 1e-6);
}

TEST_F(PhysicsBodies, MassIsTheBodysWhateverTheBoxSize) {
  Body& small = box("Small", {0, 0}, {1, 1}, false, false).object().add<Body>();
  Body& large = box("Large", {10, 0}, {3, 2}, false, false).object().add<Body>();
  step();
  small.addForce({10, 0});
  large.addForce({10, 0});
  step();
  // 10 * 0.02 / 1 = 0.2 with the default mass. The large box has six times the area, so a mass
  // taken from its size would give a different speed.
  EXPECT_NEAR(small.velocity().x, 0.2f, 1e-6);
  EXPECT_NEAR(large.velocity().x, 0.2f, 1e-6);
}

TEST_F(PhysicsBodies, DynamicBodyWritesItsPoseBackAndFollowsMovesByCode) {
  Collider& c = box("Box", {0, 0}, {1, 1}, false, false);
  SceneObject& o = c.object();
  o.setLocalPosition({0, 0, 7});
  Body& b = o.add<Body>();
  b.setVelocity({1, 0});  // before Box2D has the body
  // 50 steps of 0.02 s are one second, so at speed 1 the box arrives at x 1.
  step(50);
  EXPECT_NEAR(pos(c).x, 1, 1e-4);
  EXPECT_EQ(o.position().z, 7);  // z is the object's own
  o.setPosition({10, 0, 7});
  step();
  // The step starts from the new place and adds 1 * 0.02.
  EXPECT_NEAR(pos(c).x, 10.02f, 1e-4);  // teleported by code, velocity kept
  EXPECT_NEAR(b.velocity().x, 1, 1e-6);
}

TEST_F(PhysicsBodies, FreeRotationIsWrittenBackFrozenRotationIsNot) {
  physics.setGravity({0, -10});
  box("Floor", {0, -0.5f}, {10, 1}, false, false);
  // Tilted boxes dropped on a flat floor: a free one turns as it lands.
  Collider& free = box("Free", {-2, 2}, {1, 1}, false, false);
  Collider& frozen = box("Frozen", {2, 2}, {1, 1}, false, false);
  free.object().setLocalEuler({0, 0, 30});
  frozen.object().setLocalEuler({0, 0, 30});
  free.object().add<Body>();
  frozen.object().add<Body>().freezeRotation = true;
  step(100);
  EXPECT_GT(std::abs(free.object().localEuler().z - 30), 10);
  // Exact equality is meant here: a frozen body's angle is not written back, so the 30 set by code
  // stays free of rounding from a conversion.
  EXPECT_EQ(frozen.object().localEuler().z, 30);
}

// Moves its object at a steady speed in every physics step, as movers do.
class Slide final : public Component {
 public:
  static constexpr const char* kTypeName = "Slide";
  float speed = 1;
  // Inside a physics step deltaTime is the length of that step, so 50 steps at speed 1 move the
  // object by 1.
  void onStep() override { object().translate({speed * world().time().deltaTime(), 0, 0}); }
};

TEST_F(PhysicsBodies, KinematicBodyMovedByCodeCarriesWhatRestsOnIt) {
  physics.setGravity({0, -10});
  Collider& platform = box("Platform", {0, 0}, {20, 1}, false, false);
  Body& pb = platform.object().add<Body>();
  pb.kinematic = true;
  platform.object().add<Slide>();
  // The platform's top and the crate's bottom are both at y 0.5, so the crate rests on it from the
  // start.
  Collider& crate = box("Crate", {0, 1}, {1, 1}, false, false);
  crate.object().add<Body>();
  step(50);
  EXPECT_NEAR(pos(platform).x, 1, 1e-4);
  // Nobody sets this velocity: it is derived from the moves made by Slide, 0.02 units in 0.02 s.
  // Friction needs it to drag the crate.
  EXPECT_NEAR(pb.velocity().x, 1, 1e-3);
  // Friction drags the crate along; a platform that only jumped would leave it behind.
  EXPECT_GT(pos(crate).x, 0.5f);
}

TEST_F(PhysicsBodies, KinematicBodyMovesByItsOwnVelocityAndJumpsWhenTeleported) {
  Collider& c = box("Lift", {0, 0}, {1, 1}, false, false);
  Body& b = c.object().add<Body>();
  b.kinematic = true;
  step();
  b.setVelocity({2, 0});
  step(10);
  // 2 * 0.02 * 10 = 0.4.
  EXPECT_NEAR(pos(c).x, 0.4f, 1e-5);
  // Stopped first, so that the next step adds nothing and the position can be compared exactly.
  b.setVelocity({0, 0});
  c.object().setPosition({50, 0, 0});
  step();
  EXPECT_EQ(pos(c).x, 50);
  EXPECT_EQ(b.velocity().x, 0);  // a teleport is no motion
}

TEST_F(PhysicsBodies, DisabledBodyTakesNoPart) {
  physics.setGravity({0, -10});
  box("Zone", {0, 0}, {4, 4}, true, false);
  Collider& c = box("Box", {0, 0}, {1, 1});
  Body& b = c.object().add<Body>();
  b.setEnabled(false);
  step(10);
  EXPECT_EQ(pos(c).y, 0);
  // The box overlaps the zone the whole time. A collider with no Body does report entering a zone,
  // as the first test shows, so a disabled Body takes its object's collider out as well.
  EXPECT_TRUE(take().empty());
  b.setEnabled(true);
  step();
  EXPECT_EQ(take(), Log{"Box: enter Zone"});
  EXPECT_LT(pos(c).y, 0);
}

TEST_F(PhysicsBodies, LayersThatDoNotMeetPassThroughEachOther) {
  physics.setGravity({0, -10});
  // The floor spans y -1 to 0, so a box resting on it would stop with its centre at 0.5.
  box("Floor", {0, -0.5f}, {10, 1}, false, false).layer = 1;
  Collider& ghost = box("Ghost", {0, 1}, {1, 1}, false, false);
  ghost.layer = 5;
  ghost.object().add<Body>();
  physics.setLayersMeet(1, 5, false);
  step(50);
  // One second of free fall covers about 5 units, which carries the ghost right through the floor.
  EXPECT_LT(pos(ghost).y, -1);
}

TEST_F(PhysicsBodies, PhysicsSettingsApplyWhenCreated) {
  // Added to an active object, so the settings apply at once, with their default values.
  world.create("Settings").add<PhysicsSettings>();
  EXPECT_EQ(physics.gravity(), (Vec2{0, -9.81f}));
  EXPECT_FALSE(physics.queriesHitTriggers());
  SceneObject& t = world.create("Other");
  // Inactive while the fields are filled in, so that they are applied together when the object is
  // activated below.
  t.setActive(false);
  auto& other = t.add<PhysicsSettings>();
  other.gravity = {1, -20};
  other.queriesHitTriggers = true;
  other.queryIgnoredLayers = {2, 3, 40};
  other.separateLayers = {{3, 0}, {1}};
  // Must exist before the activation, since that is when the bad entries are logged.
  const log::Capture logged;
  t.setActive(true);
  EXPECT_EQ(physics.gravity(), (Vec2{1, -20}));
  EXPECT_TRUE(physics.queriesHitTriggers());
  // Layers 2 and 3 lose their bits. Layer 40 does not fit a 32-bit mask, so it is logged and
  // changes nothing.
  EXPECT_EQ(physics.queryMask(), ~0u & ~(1u << 2) & ~(1u << 3));
  EXPECT_FALSE(physics.layersMeet(0, 3));
  EXPECT_TRUE(physics.layersMeet(0, 1));
  EXPECT_EQ(logged.lines().size(), 2u);  // layer 40 and the lone [1]
}

// A body and colliders that have stood still for some steps are left alone by the sync; every
// change made to them must still act at the next step.
TEST_F(PhysicsBodies, ChangesToThingsAtRestActAtTheNextStep) {
  struct Case {
    const char* name;
    std::function<void(Body&, Collider& zone, SceneObject& holder)> change;
    Vec2 velocity;  // of the body after the step
    Log contacts;   // heard in the step
  };
  // The body has mass 2 and a step lasts 0.02 s, so the force gives 50 / 2 * 0.02 = 0.5 and
  // gravity -10 * 0.02 = -0.2. The zone starts at x 3, out of reach. The three moving or growing
  // cases make it overlap the ball: the ball goes to 3, the zone widens to span 0 to 6, or its
  // parent shifts by -3 and brings it to 0.
  const Log enter{"Ball: enter Zone"};
  const Case cases[] = {
      {"a force",
       [](Body& b, Collider&, SceneObject&) {
         b.addForce({50, 0});
       },
       {0.5f, 0},
       {}},
      {"a velocity",
       [](Body& b, Collider&, SceneObject&) {
         b.setVelocity({0, 2});
       },
       {0, 2},
       {}},
      {"gravity let in",
       [](Body& b, Collider&, SceneObject&) { b.gravityScale = 1; },
       {0, -0.2f},
       {}},
      {"the body moved by code onto the zone",
       [](Body& b, Collider&, SceneObject&) {
         b.object().setLocalPosition({3, 0, 0});
       },
       {0, 0},
       enter},
      {"the zone grown to reach it",
       [](Body&, Collider& zone, SceneObject&) {
         zone.size = {6, 1};
       },
       {0, 0},
       enter},
      {"the zone's parent moved onto it",
       [](Body&, Collider&, SceneObject& holder) {
         holder.setLocalPosition({-3, 0, 0});
       },
       {0, 0},
       enter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh world for each case, so that one change cannot disturb the next.
    World w;
    Physics& p = Physics::install(w);
    // Equal to the frame time used below, so one call to frame runs one physics step.
    w.time().setFixedStep(0.02);
    p.setGravity({0, -10});
    Log heard;
    SceneObject& ball = w.create("Ball");
    ball.add<Collider>();
    ball.add<ContactLog>().log = &heard;
    Body& body = ball.add<Body>();
    body.mass = 2;
    // Without gravity the ball can come to rest in mid-air; a falling one would never be left
    // alone by the sync.
    body.gravityScale = 0;
    SceneObject& holder = w.create("Holder");
    SceneObject& zoneObject = w.create("Zone");
    zoneObject.setParent(&holder, false);
    zoneObject.setLocalPosition({3, 0, 0});
    Collider& zone = zoneObject.add<Collider>();
    zone.trigger = true;
    // Long enough at rest for the sync to start skipping these objects. The two assertions after
    // it confirm that nothing moved or touched before the change is made.
    for (int i = 0; i < 5; ++i) w.frame(0.02f);
    ASSERT_TRUE(heard.empty());
    ASSERT_EQ(body.velocity(), (Vec2{0, 0}));
    c.change(body, zone, holder);
    w.frame(0.02f);
    EXPECT_NEAR(body.velocity().x, c.velocity.x, 1e-5);
    EXPECT_NEAR(body.velocity().y, c.velocity.y, 1e-5);
    EXPECT_EQ(heard, c.contacts);
  }
}

}  // namespace
}  // namespace physics_test
