#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {
class SpriteRenderer;
}

namespace game {

// A delivered Wobblet's fly-in: it glides to just below its target, and 0.3 s after delivery
// it shrinks to nothing and fades to transparent white. Disabled until the delivery.
class FinishFollow final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "FinishFollow";
  static void describe(eng::TypeBuilder<FinishFollow>& t);

  eng::Ref<eng::SceneObject> target;
  float smoothTime = 0.3f;
  eng::Vec3 velocity{0, 0, 0};
  bool shrink = false;
  eng::Ref<eng::SpriteRenderer> img;  // the creature's own sprite

  void ScaleDown();

  void onEnable() override;
  void onStep() override;
};

}  // namespace game
