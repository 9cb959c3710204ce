#pragma once
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_id.h"

namespace eng {

class Body;

// Axis-aligned box in the object's space (rotated with the object, scaled by its scale).
// Static unless the object carries a Body. A trigger reports contacts without pushing.
class Collider final : public Component {
 public:
  static constexpr const char* kTypeName = "BoxCollider";
  static void describe(TypeBuilder<Collider>& t);

  Vec2 size{1, 1};
  Vec2 offset{0, 0};
  bool trigger = false;
  int layer = 0;  // 0..31; which layers meet and which queries see it are physics settings

  // The body on the same object, if any.
  Body* body() const;
  // World-space centre and half extents of the box (after scale), and its world angle.
  Vec2 worldCenter() const;
  Vec2 worldHalfSize() const;
  float worldAngle() const;

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  ~Collider() override;

  // The physics system's record of this collider; empty while it has none.
  PhysicsId physicsId;
};

}  // namespace eng
