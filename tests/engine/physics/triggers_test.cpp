#include <cmath>

#include "engine/physics/body.h"
#include "engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using PhysicsTriggers = PhysicsWorld;

TEST_F(PhysicsTriggers, BodylessBoxMovedByCodeGetsOneEnterAStayPerStepAndOneExit) {
  box("Zone", {0, 0}, {2, 2}, true);
  Collider& player = box("Player", {-3, 0}, {1, 1});
  int inside = 0;
  for (int i = 0; i < 16; ++i) {
    player.object().translate({0.4f, 0, 0});  // from -2.6 to 3.4, never exactly touching
    step();
    if (std::abs(pos(player).x) < 1.5f) ++inside;
  }
  ASSERT_GE(inside, 3);
  Log want{"Zone: enter Player", "Player: enter Zone"};
  for (int i = 1; i < inside; ++i) {
    want.push_back("Zone: stay Player");
    want.push_back("Player: stay Zone");
  }
  want.push_back("Zone: exit Player");
  want.push_back("Player: exit Zone");
  EXPECT_EQ(take(), want);
}

TEST_F(PhysicsTriggers, StayIsReportedOncePerStepAndNeverBetweenSteps) {
  box("Zone", {0, 0}, {2, 2}, true);
  box("Player", {0, 0}, {1, 1}, false, false);
  step();
  EXPECT_EQ(take(), Log{"Zone: enter Player"});
  world.frame(0.06f);  // three steps in one frame
  EXPECT_EQ(take(), (Log{"Zone: stay Player", "Zone: stay Player", "Zone: stay Player"}));
  world.time().setTimeScale(0);
  world.frame(0.02f);  // no step, no callback
  EXPECT_TRUE(take().empty());
}

TEST_F(PhysicsTriggers, AListenerAddedOrRemovedBetweenStepsHearsFromTheNextStep) {
  // Contacts nobody hears make no calls; the pair is still tracked, so a listener that comes
  // later hears the contact as it stands (a stay, not an enter), and one that goes hears no more.
  box("Zone", {0, 0}, {2, 2}, true, false);
  Collider& player = box("Player", {0, 0}, {1, 1}, false, false);
  step(2);
  EXPECT_TRUE(take().empty());
  auto& listener = player.object().add<ContactLog>();
  listener.log = &log;
  step();
  EXPECT_EQ(take(), Log{"Player: stay Zone"});
  player.object().removeComponent(listener);
  step();
  player.object().translate({5, 0, 0});
  step();
  EXPECT_TRUE(take().empty());
}

TEST_F(PhysicsTriggers, TwoTriggersMeetOnceAndCallbacksFollowCreationOrder) {
  box("Hazard", {0, 0}, {2, 2}, true);
  box("Creature", {0.5f, 0}, {1, 1}, true);
  box("Other", {-0.4f, 0}, {1, 1}, true, false);
  step();
  // Each pair once, in the order the colliders were created; both objects of a pair hear it.
  EXPECT_EQ(take(), (Log{"Hazard: enter Creature", "Creature: enter Hazard", "Hazard: enter Other",
                         "Creature: enter Other"}));
}

TEST_F(PhysicsTriggers, BoxesApartByLessThanBoxTwoDsSkinDoNotTouch) {
  box("Zone", {0, 0}, {2, 2}, true);
  Collider& p = box("Player", {1.515f, 0}, {1, 1});  // 0.015 apart: inside the 0.02 skin
  step(2);
  EXPECT_TRUE(take().empty());
  p.object().setLocalPosition({1.49f, 0, 0});
  step();
  EXPECT_EQ(take(), (Log{"Zone: enter Player", "Player: enter Zone"}));
}

TEST_F(PhysicsTriggers, KinematicDynamicSwitchInsideATriggerIsNoExitOrEnter) {
  box("Zone", {0, 0}, {4, 4}, true, false);
  Collider& creature = box("Creature", {0, 0}, {1, 1}, true);
  Body& body = creature.object().add<Body>();
  body.kinematic = true;
  step();
  EXPECT_EQ(take(), Log{"Creature: enter Zone"});
  for (int i = 0; i < 4; ++i) {
    body.setKinematic(!body.isKinematic());
    step();
    EXPECT_EQ(take(), Log{"Creature: stay Zone"}) << "switch " << i;
  }
}

TEST_F(PhysicsTriggers, SwitchingTypeMakesNoFalseCollisionEnterBetweenBodiesStillTouching) {
  physics.setGravity({0, -10});
  box("Floor", {0, -0.5f}, {10, 1}, false, false);
  Collider& lower = box("Lower", {0, 0.5f}, {1, 1});
  Collider& upper = box("Upper", {0, 1.5f}, {1, 1});
  lower.object().add<Body>();
  upper.object().add<Body>();
  step(30);
  EXPECT_EQ(take(), (Log{"Lower: hit Floor", "Lower: hit Upper", "Upper: hit Lower"}));
  // Box2D drops a body's contacts when its type changes; the pair on top stays in touch.
  Body& b = *lower.object().find<Body>();
  b.setKinematic(true);
  step(3);
  b.setKinematic(false);
  step(3);
  const Log after = take();
  for (const auto& line : after) EXPECT_EQ(line.find("Upper"), std::string::npos) << line;
}

TEST_F(PhysicsTriggers, KinematicSwitchedToDynamicFallsOntoTheFloorAndStaysInTheZone) {
  physics.setGravity({0, -10});
  box("Zone", {0, 2}, {6, 6}, true, false);
  box("Floor", {0, -0.5f}, {10, 1}, false, false);
  Collider& creature = box("Creature", {0, 3}, {1, 1});
  Body& body = creature.object().add<Body>();
  body.kinematic = true;
  step(5);
  EXPECT_NEAR(pos(creature).y, 3, 1e-6);  // kinematic: gravity does not move it
  EXPECT_EQ(take()[0], "Creature: enter Zone");
  body.setKinematic(false);
  step(100);
  const Log l = take();
  // Landed on the floor's top (y = 0) with its half height, give or take Box2D's slop.
  EXPECT_NEAR(pos(creature).y, 0.5f, 0.03f);
  int hits = 0;
  for (const auto& line : l) {
    EXPECT_EQ(line.find("exit"), std::string::npos) << line;
    EXPECT_EQ(line.find("enter"), std::string::npos) << line;
    hits += line == "Creature: hit Floor";
  }
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(l.back(), "Creature: stay Zone");
}

TEST_F(PhysicsTriggers, DisabledCollidersAndInactiveObjectsLeaveWithAnExit) {
  Collider& zone = box("Zone", {0, 0}, {2, 2}, true);
  Collider& p = box("Player", {0, 0}, {1, 1});
  step();
  take();
  // A disabled collider's object still hears the exit; an inactive object hears nothing.
  p.setEnabled(false);
  step();
  EXPECT_EQ(take(), (Log{"Zone: exit Player", "Player: exit Zone"}));
  step();
  EXPECT_TRUE(take().empty());
  p.setEnabled(true);
  step();
  EXPECT_EQ(take(), (Log{"Zone: enter Player", "Player: enter Zone"}));
  zone.object().setActive(false);
  step();
  EXPECT_EQ(take(), Log{"Player: exit Zone"});
  zone.object().setActive(true);
  step();
  EXPECT_EQ(take(), (Log{"Zone: enter Player", "Player: enter Zone"}));
  // Switched off and on again between two steps: the contact never ended.
  p.setEnabled(false);
  p.setEnabled(true);
  step();
  EXPECT_EQ(take(), (Log{"Zone: stay Player", "Player: stay Zone"}));
}

// Destroys its own object, or another one, from a trigger callback.
class DestroyOnStay final : public Component {
 public:
  static constexpr const char* kTypeName = "DestroyOnStay";
  SceneObject* victim = nullptr;
  void onTriggerStay(Collider&) override {
    if (victim) world().destroy(*victim);
    victim = nullptr;
  }
};

TEST_F(PhysicsTriggers, DestroyedObjectsEndTheirContactsWithoutCallbacksIntoThem) {
  Collider& zone = box("Zone", {0, 0}, {4, 4}, true);
  Collider& a = box("A", {-1, 0}, {1, 1});
  Collider& b = box("B", {1, 0}, {1, 1});
  Collider& c = box("C", {0, 1}, {1, 1});
  step();
  take();
  // From a callback: A hears nothing more at once, is released after the step, and the zone
  // hears the exit then.
  zone.object().add<DestroyOnStay>().victim = &a.object();
  step();
  EXPECT_EQ(take(), (Log{"Zone: stay A", "Zone: stay B", "B: stay Zone", "Zone: stay C",
                         "C: stay Zone", "Zone: exit A"}));
  // Between steps: the live side hears the exit as the object goes.
  world.destroy(b.object());
  world.flushDestroys();
  EXPECT_EQ(take(), Log{"Zone: exit B"});
  step();
  EXPECT_EQ(take(), (Log{"Zone: stay C", "C: stay Zone"}));
  // Both sides at once: nobody is called.
  world.destroy(zone.object());
  world.destroy(c.object());
  step();
  EXPECT_TRUE(take().empty());
  EXPECT_EQ(world.objectCount(), 0u);
}

// Builds a scene on the spot from a trigger callback, freeing every object at once.
class LoadOnEnter final : public Component {
 public:
  static constexpr const char* kTypeName = "LoadOnEnter";
  void onTriggerEnter(Collider&) override { world().loadSceneNow("Empty"); }
};

TEST_F(PhysicsTriggers, SceneBuiltInsideACallbackFreesBothSidesSafely) {
  int built = 0;
  world.setSceneBuilder([&](World&, const std::string&) { return ++built, true; });
  Collider& zone = box("Zone", {0, 0}, {4, 4}, true, false);
  zone.object().add<LoadOnEnter>();
  zone.object().add<ContactLog>().log = &log;  // after the loader: it must not be reached
  box("A", {0, 0}, {1, 1});
  box("B", {1, 0}, {1, 1});
  step();
  EXPECT_TRUE(take().empty());
  EXPECT_EQ(built, 1);
  EXPECT_EQ(world.objectCount(), 0u);
  step();
  EXPECT_TRUE(take().empty());
}

// Builds a scene on the spot when it hears an exit.
class LoadOnExit final : public Component {
 public:
  static constexpr const char* kTypeName = "LoadOnExit";
  void onTriggerExit(Collider&) override { world().loadSceneNow("Empty"); }
};

TEST_F(PhysicsTriggers, ExitHeardAsAnObjectGoesMayBuildASceneThatEndsTheOthersContacts) {
  // The exits of a destroyed object are delivered from a list the system keeps; a scene built
  // by one of them destroys the other objects, whose exits are delivered inside that delivery.
  int built = 0;
  world.setSceneBuilder([&](World&, const std::string&) { return ++built, true; });
  Collider& zone = box("Zone", {0, 0}, {4, 4}, true);
  zone.object().add<LoadOnExit>();
  Collider& a = box("A", {-1, 0}, {1, 1});
  box("B", {1, 0}, {1, 1});
  step();
  take();
  world.destroy(a.object());
  world.flushDestroys();
  EXPECT_EQ(take(), Log{"Zone: exit A"}) << "the doomed objects hear nothing";
  EXPECT_EQ(built, 1);
  EXPECT_EQ(world.objectCount(), 0u);
  // The next scene's exits are delivered as before.
  box("Zone2", {0, 0}, {4, 4}, true);
  Collider& c = box("C", {0, 0}, {1, 1});
  step();
  take();
  world.destroy(c.object());
  world.flushDestroys();
  EXPECT_EQ(take(), Log{"Zone2: exit C"});
}

TEST_F(PhysicsTriggers, LayersThatDoNotMeetMakeNoContact) {
  Collider& zone = box("Zone", {0, 0}, {2, 2}, true);
  Collider& p = box("Player", {0, 0}, {1, 1});
  p.layer = 3;
  physics.setLayersMeet(3, 0, false);
  EXPECT_FALSE(physics.layersMeet(0, 3));
  step();
  EXPECT_TRUE(take().empty());
  zone.layer = 4;  // a layer change at run time counts
  step();
  EXPECT_EQ(take(), (Log{"Zone: enter Player", "Player: enter Zone"}));
}

TEST_F(PhysicsTriggers, ColliderOnAChildFollowsItsParentMovedByCode) {
  box("Zone", {5, 0}, {2, 2}, true, false);
  SceneObject& root = world.create("Root");
  Collider& p = box("Player", {0, 0}, {1, 1});
  p.object().setParent(&root, false);
  p.object().setLocalPosition({1, 0, 0});
  step();
  EXPECT_TRUE(take().empty());
  root.setLocalPosition({4, 0, 0});
  step();
  EXPECT_EQ(take(), Log{"Player: enter Zone"});
}

TEST_F(PhysicsTriggers, PhysicsInstalledAfterTheCollidersStillSeesThem) {
  World w;
  w.time().setFixedStep(0.02);
  SceneObject& zone = w.create("Zone");
  zone.add<Collider>().trigger = true;
  SceneObject& p = w.create("Player");
  p.add<Collider>();
  p.add<ContactLog>().log = &log;
  Physics::install(w);
  w.frame(0.02f);
  EXPECT_EQ(take(), Log{"Player: enter Zone"});
}

}  // namespace
}  // namespace physics_test
