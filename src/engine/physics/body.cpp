#include "engine/physics/body.h"

#include "engine/physics/physics_impl.h"

namespace eng {

// Every change is picked up by the physics system when it next brings Box2D up to date: before
// a query or a step, never inside one.
void Body::setKinematic(bool k) { kinematic = k; }

void Body::setFreezeRotation(bool f) { freezeRotation = f; }

Vec2 Body::velocity() const {
  const BodyRec* r = recordOf(*this);
  if (!r) return {};
  if (r->body) {
    const b2Vec2 v = r->body->GetLinearVelocity();
    return {v.x, v.y};
  }
  return r->velocitySet ? Vec2{r->velocity.x, r->velocity.y} : Vec2{};
}

void Body::setVelocity(Vec2 v) {
  BodyRec* r = recordOf(*this);
  if (!r) return;
  const b2Vec2 bv(v.x, v.y);
  // Decided by the flag, which a pending switch has already changed.
  if (!r->body) {
    r->velocity = bv;
    r->velocitySet = true;
  } else if (kinematic) {
    r->ownVelocity = bv;
  } else {
    r->body->SetLinearVelocity(bv);
  }
}

void Body::addForce(Vec2 f) {
  if (BodyRec* r = recordOf(*this)) r->force += b2Vec2(f.x, f.y);
}

void Body::onCreate() {
  if (auto* p = Physics::of(world())) PhysicsInternals::of(*p).addBody(*this);
}

void Body::onEnable() {
  // A body created before the physics system was installed joins it here.
  if (!physicsId) onCreate();
}

void Body::onDisable() {
  BodyRec* r = recordOf(*this);
  if (r && r->body) r->body->SetEnabled(false);
}

Body::~Body() {
  if (BodyRec* r = recordOf(*this)) r->owner->removeBody(*r);
}

}  // namespace eng
