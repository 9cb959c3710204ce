#include "game/props/bounce_movement.h"

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/ui/widgets.h"

namespace game {

void BounceMovement::onStep() {
  if (!player) player.reset(world().findWithTag("Player"));
  eng::SceneObject* pl = player.get();
  if (!pl) return;  // nothing to watch until the player exists
  const float dt = world().time().deltaTime();
  eng::SceneObject& self = object();
  const eng::Vec3 me = self.position();
  if (collidingPl) {
    pl->setPosition(eng::approach(pl->position(), eng::Vec3{me.x, me.y - 200, me.z}, dt, 5));
    self.setLocalPosition(eng::approach(self.localPosition(), pos2, dt, 3));
  } else if (!jump) {
    const float px = pl->position().x;
    const bool near = me.x - 5 <= px && px <= me.x + 5;
    self.setLocalPosition(eng::approach(self.localPosition(), near ? pos : pos2, dt, 1));
    // The leap test sees where the monster has just moved to.
    const float x = self.position().x;
    if (x - 1 <= px && px <= x + 1) jump = true;
  }
  const float px = pl->position().x;
  self.setLocalScale(px < self.position().x ? eng::Vec3{-1, 1, 1} : eng::Vec3{1, 1, 1});
  if (jump) {
    self.setLocalPosition(eng::approach(self.localPosition(), jumpPos, dt, 2));
    invoke(&BounceMovement::Land, 1.0f);
  }
}

void BounceMovement::onCollisionEnter(eng::Collider& other) {
  if (other.object().compareTag("Player")) collidingPl = true;
}

void BounceMovement1::onStep() {
  const float k = eng::pingPong(world().time().clock() * speed);
  object().setLocalPosition(pos + (pos2 - pos) * k);
}

void PingPongRot::onStep() {
  const float k = eng::pingPong(world().time().clock() * speed);
  const eng::Vec3 worldEuler = pos + (pos2 - pos) * k;
  // Props are not placed under rotated parents other than about z, so subtracting the parent's
  // z angle gives the local angles for this world rotation.
  const eng::SceneObject* parent = object().parent();
  const float parentZ = parent ? parent->worldAngleZ() : 0.0f;
  object().setLocalEuler({worldEuler.x, worldEuler.y, worldEuler.z - parentZ});
}

void Rot::onFrame() {
  const float dt = world().time().deltaTime();
  object().rotate({0, 0, -6.0f * rotationsPerMinute * dt});
  eng::Image* img = object().find<eng::Image>();
  if (!img) return;
  if (fillAnim) img->fillAmount = eng::approach(img->fillAmount, fillTo, dt, 1);
  if (img->fillAmount >= 0.95f) fillTo = 0;
  if (img->fillAmount <= 0.05f) fillTo = 1;
}

}  // namespace game
