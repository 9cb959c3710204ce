/*
 * Declares a follower that keeps its own cursor, and so its own current target, on a path it may
 * share.
 */
#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/props/movement_path.h"

namespace game {

// Moves its object along a MovementPath, one point after another.
class FollowPath final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "FollowPath";
  static void describe(eng::TypeBuilder<FollowPath>& t);

  enum MovementType { MoveTowards = 0, LerpTowards = 1 };

  // A MovementType value; other numbers leave the object on its first point.
  int Type = MoveTowards;
  eng::Ref<MovementPath> MyPath;
  // Distance per second for MoveTowards, easing rate for LerpTowards.
  float Speed = 1;
  float MaxDistanceToGoal = 0.1f;

  void onFirstFrame() override;
  void onStep() override;

 private:
  MovementPath::Cursor pointInPath;
  bool hasPoint_ = false;
};

}  // namespace game
