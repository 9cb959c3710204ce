/*
 * Glides the object toward its target on each step; once the timer started in onEnable has fired,
 * it also shrinks and fades it.
 */
#include "game/followers/finish_follow.h"

#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"

namespace game {

namespace {
constexpr float kShrinkRate = 7;
constexpr float kBelowTarget = 0.2f;
constexpr eng::ByteColor kFadedWhite{255, 255, 255, 0};
}  // namespace

void FinishFollow::onEnable() {
  img = object().find<eng::SpriteRenderer>();
  shrink = false;
  invoke(&FinishFollow::ScaleDown, 0.3f);
}

void FinishFollow::ScaleDown() { shrink = true; }

void FinishFollow::onStep() {
  const float dt = world().time().deltaTime();
  if (target) {
    const eng::Vec3 here = object().position();
    // The object keeps its own z, so the glide does not change its depth.
    const eng::Vec3 to = target->position();
    object().setPosition(
        eng::smoothDamp(here, {to.x, to.y - kBelowTarget, here.z}, velocity, smoothTime, dt));
  }
  if (!shrink) return;
  object().setLocalScale(eng::approach(object().localScale(), eng::Vec3{0, 0, 0}, dt, kShrinkRate));
  // A 0.02 s step covers 0.14 of the remaining fade.
  if (img)
    img->color =
        eng::toColor(eng::lerpBytes(eng::toByteColor(img->color), kFadedWhite, dt * kShrinkRate));
}

}  // namespace game
