#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"

namespace game {

// The lurking monster: waits at pos2, comes to pos while the player is within 5 units
// horizontally, leaps toward jumpPos when the player is within 1, and once it has caught the
// player drags it down and returns to pos2.
class BounceMovement final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "BounceMovement";
  static void describe(eng::TypeBuilder<BounceMovement>& t);

  eng::Vec3 pos, pos2, jumpPos;
  // The player character; the player is spawned after the level is built, so an empty
  // reference is filled with the object tagged "Player" once it exists.
  eng::Ref<eng::SceneObject> player;
  bool collidingPl = false;
  bool jump = false;

  void Land() { jump = false; }
  void onStep() override;
  void onCollisionEnter(eng::Collider& other) override;
};

// Moves between two local positions on a ping-pong wave.
class BounceMovement1 final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "BounceMovement1";
  static void describe(eng::TypeBuilder<BounceMovement1>& t);
  eng::Vec3 pos, pos2;
  float speed = 0;
  void onStep() override;
};

// Swings the world rotation between two sets of Euler angles on a ping-pong wave.
class PingPongRot final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "PingPongRot";
  static void describe(eng::TypeBuilder<PingPongRot>& t);
  eng::Vec3 pos, pos2;
  float speed = 0;
  void onStep() override;
};

// Spins about its own z axis; with fillAnim, swings its image's fill between empty and full.
class Rot final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "Rot";
  static void describe(eng::TypeBuilder<Rot>& t);
  float rotationsPerMinute = 10;
  bool fillAnim = false;
  float fillTo = 0;
  void onFirstFrame() override { fillTo = 1; }
  void onFrame() override;
};

}  // namespace game
