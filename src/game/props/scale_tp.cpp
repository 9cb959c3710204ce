/*
 * Enabling the component starts a chain of delayed calls that drives onStep: Up switches it from
 * shrinking to growing, then Hide disables the component, so enabling it again replays the effect.
 */
#include "game/props/scale_tp.h"

#include "engine/core/world.h"

namespace game {

namespace {
// The scale the player's visual is authored at.
constexpr eng::Vec3 kVisualScale{18, 18, 1};
constexpr float kShrinkRate = 10;
constexpr float kGrowRate = 15;
constexpr float kPhase = 0.4f;  // seconds each way
}  // namespace

void ScaleTP::onEnable() {
  // Needed on a replay, because Up left the flag true last time.
  scaleUp = false;
  invoke(&ScaleTP::Up, kPhase);
}

void ScaleTP::onStep() {
  eng::SceneObject* visual = object().child(0);
  if (!visual) return;
  const float dt = world().time().deltaTime();
  visual->setLocalScale(
      scaleUp ? eng::approach(visual->localScale(), kVisualScale, dt, kGrowRate)
              : eng::approach(visual->localScale(), eng::Vec3{0, 0, 0}, dt, kShrinkRate));
}

void ScaleTP::Up() {
  scaleUp = true;
  invoke(&ScaleTP::Hide, kPhase);
}

void ScaleTP::Hide() { setEnabled(false); }

}  // namespace game
