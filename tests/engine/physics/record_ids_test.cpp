// The physics system's records of colliders and bodies: reached by a slot and a generation, kept
// in blocks that never move, each slot used again once its record is released.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/body.h"
#include "engine/physics/physics_fixture.h"
#include "engine/physics/physics_impl.h"

namespace physics_test {
namespace {

struct Rec {
  int value = 0;
};

TEST(RecordSlots, AnIdKeptPastItsReleaseFindsNothingOnceTheSlotIsUsedAgain) {
  RecordSlots<Rec> slots;
  auto [first, firstId] = slots.take();
  first->value = 7;
  slots.release(firstId);
  EXPECT_EQ(slots.find(firstId), nullptr);
  auto [second, secondId] = slots.take();
  EXPECT_EQ(secondId.slot, firstId.slot) << "the released slot is used again";
  EXPECT_NE(secondId.generation, firstId.generation);
  EXPECT_EQ(second->value, 0) << "a slot used again holds a fresh record";
  EXPECT_EQ(slots.find(firstId), nullptr) << "the old id must not reach the new record";
  EXPECT_EQ(slots.find(secondId), second);
  slots.release(firstId);  // a stale release leaves the new record alone
  EXPECT_EQ(slots.find(secondId), second);
  EXPECT_EQ(slots.find(PhysicsId{}), nullptr);
  EXPECT_EQ(slots.find(PhysicsId{500, 1}), nullptr) << "a slot never handed out";
}

TEST(RecordSlots, RecordsStayWhereTheyAreWhileMoreAreTaken) {
  // The system's lists and contact pairs hold records by address.
  RecordSlots<Rec> slots;
  std::vector<std::pair<Rec*, PhysicsId>> taken;
  for (int i = 0; i < 1000; ++i) {
    taken.push_back(slots.take());
    taken.back().first->value = i;
  }
  for (int i = 0; i < 1000; ++i) {
    EXPECT_EQ(slots.find(taken[i].second), taken[i].first);
    EXPECT_EQ(taken[i].first->value, i);
  }
}

TEST(RecordSlots, RecordsMadeAheadAreHandedOutInSlotOrderAndKeepTheirPlaces) {
  RecordSlots<Rec> slots;
  slots.take();
  slots.reserve(200);  // blocks for 200 records in all, one of them already taken
  std::vector<std::pair<Rec*, PhysicsId>> taken;
  for (std::uint32_t i = 1; i < 300; ++i) {  // past what was made ahead
    taken.push_back(slots.take());
    EXPECT_EQ(taken.back().second.slot, i);
    taken.back().first->value = static_cast<int>(i);
  }
  for (const auto& [rec, id] : taken) {
    EXPECT_EQ(slots.find(id), rec);
    EXPECT_EQ(rec->value, static_cast<int>(id.slot)) << "no two slots share a record";
  }
  for (const auto& t : taken) slots.release(t.second);
  EXPECT_EQ(slots.take().first, taken.back().first) << "the last released is taken first";
}

using PhysicsIds = PhysicsWorld;

TEST_F(PhysicsIds, AColliderMadeWhereAnotherWentIsFoundAloneAndItsOwnBodyMoves) {
  physics.setGravity({0, -10});
  Collider& gone = box("Gone", {0, 0}, {1, 1});
  const PhysicsId goneId = gone.physicsId;
  ASSERT_TRUE(goneId);
  world.destroy(gone.object());
  world.flushDestroys();
  Collider& next = box("Next", {10, 0}, {1, 1});
  Body& body = next.object().add<Body>();
  step(10);
  EXPECT_EQ(next.physicsId.slot, goneId.slot) << "the freed slot is taken again";
  EXPECT_EQ(PhysicsInternals::of(physics).colliderSlots.find(goneId), nullptr);
  const std::vector<Collider*> hits = physics.overlapBox(pos(next), {2, 2});
  EXPECT_EQ(hits, std::vector<Collider*>{&next});
  EXPECT_LT(body.velocity().y, 0) << "the new body falls";
}

}  // namespace
}  // namespace physics_test
