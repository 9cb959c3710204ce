/*
 * Each step eases the object's scale toward scaleOpen or, while hide is set, toward zero. The
 * closing branch repeats its stop and hide calls on every step for as long as hide stays set.
 */
#include "game/followers/portal_anim.h"

#include "engine/core/world.h"
#include "engine/particles/particle_system.h"

namespace game {

namespace {
constexpr float kScaleRate = 10;
}

void PortalAnim::ShowHide() { hide = !hide; }

void PortalAnim::onStep() {
  const float dt = world().time().deltaTime();
  if (!hide) {
    object().setLocalScale(eng::approach(object().localScale(), scaleOpen, dt, kScaleRate));
    return;
  }
  object().setLocalScale(eng::approach(object().localScale(), eng::Vec3{0, 0, 0}, dt, kScaleRate));
  if (part1) part1->stop();
  if (part2) part2->stop();
  if (arrow) arrow->setActive(false);
}

}  // namespace game
