#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_id.h"

namespace eng {

// Rigid body: dynamic (moved by gravity, forces and collisions) or kinematic (moved by code).
// Remove it with object().removeComponent(body).
class Body final : public Component {
 public:
  static constexpr const char* kTypeName = "Body";
  static void describe(TypeBuilder<Body>& t);

  bool kinematic = false;  // authored start value; use setKinematic at run time
  bool freezeRotation = false;
  float gravityScale = 1;
  float mass = 1;

  bool isKinematic() const { return kinematic; }
  // Takes effect after the current physics step when called from a contact callback.
  void setKinematic(bool k);
  void setFreezeRotation(bool f);
  Vec2 velocity() const;
  void setVelocity(Vec2 v);
  // Continuous force for the next physics step only.
  void addForce(Vec2 f);

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  ~Body() override;

  // The physics system's record of this body; empty while it has none.
  PhysicsId physicsId;
};

}  // namespace eng
