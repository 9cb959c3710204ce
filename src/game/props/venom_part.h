#pragma once
#include "engine/core/component.h"

namespace game {

// On a snake's venom particle effect: a particle that touches the player hits it. Unlike the
// hazard zones this does not look at the level-complete window.
class VenomPart final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "VenomPart";
  static constexpr bool kReusable = true;
  static void describe(eng::TypeBuilder<VenomPart>&) {}
  void onParticleHit(eng::SceneObject& other) override;
};

}  // namespace game
