#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {
class ParticleSystem;
}

namespace game {

// Opens a portal by growing it to its open scale, and closes it by shrinking it to nothing,
// stopping its particles and hiding its arrow.
class PortalAnim final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "PortalAnim";
  static void describe(eng::TypeBuilder<PortalAnim>& t);

  bool hide = false;
  eng::Vec3 scaleOpen{1, 1, 1};
  eng::Ref<eng::ParticleSystem> part1;
  eng::Ref<eng::ParticleSystem> part2;
  eng::Ref<eng::SceneObject> arrow;

  // For controls and animation events.
  void ShowHide();

  void onStep() override;
};

}  // namespace game
