#include "engine/physics/collider.h"

#include <cmath>

#include "engine/physics/body.h"
#include "engine/physics/physics_impl.h"

namespace eng {

Body* Collider::body() const { return object().find<Body>(); }

Vec2 Collider::worldHalfSize() const {
  const Vec3 s = object().lossyScale();
  return {std::abs(size.x * s.x) * 0.5f, std::abs(size.y * s.y) * 0.5f};
}

float Collider::worldAngle() const { return object().worldAngleZ(); }

Vec2 Collider::worldCenter() const {
  const SceneObject& o = object();
  const Vec3 p = o.position(), s = o.lossyScale();
  const float a = o.worldAngleZ() * kDegToRad, c = std::cos(a), sn = std::sin(a);
  const Vec2 local{offset.x * s.x, offset.y * s.y};
  return {p.x + c * local.x - sn * local.y, p.y + sn * local.x + c * local.y};
}

void Collider::onCreate() {
  if (auto* p = Physics::of(world())) PhysicsInternals::of(*p).addCollider(*this);
}

void Collider::onEnable() {
  // A collider created before the physics system was installed joins it here.
  if (!physicsId) onCreate();
}

void Collider::onDisable() {
  // Leave the broadphase at once; the next step reports the contacts that this ends.
  if (ColliderRec* r = recordOf(*this)) r->owner->dropFixture(*r);
}

Collider::~Collider() {
  if (ColliderRec* r = recordOf(*this)) r->owner->removeCollider(*r);
}

}  // namespace eng
