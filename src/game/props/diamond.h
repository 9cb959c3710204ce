#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace game {

// A bonus diamond: touching it adds one diamond and leaves a spark. It removes itself 1 s after
// the level starts when the level's bonus record is already 1.
class Diamond final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "Diamond";
  static void describe(eng::TypeBuilder<Diamond>& t);
  bool collectDiamond = false;
  eng::Ref<eng::SceneObject> gameMaster;
  eng::TemplateRef spark;

  void onEnable() override;
  void onFrame() override;
  void onTriggerEnter(eng::Collider& other) override;
  void Check();
};

}  // namespace game
