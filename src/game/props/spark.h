#pragma once
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/world.h"

namespace game {

// Copies the spark template beside `at`: same parent, same local position, scale 60.
eng::SceneObject* placeSpark(eng::World& world, const eng::TemplateRef& spark,
                             eng::SceneObject& at);

// Removes its object once the animation state it is entered with has played.
class Spark final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "Spark";
  static constexpr bool kReusable = true;
  static void describe(eng::TypeBuilder<Spark>&) {}
  void onStateEntered(const eng::AnimState& state) override;
};

}  // namespace game
