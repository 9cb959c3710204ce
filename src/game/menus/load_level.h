#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/ui/widgets.h"

namespace game {

// One level button: its stars from the level record, its open or locked look by the pager's
// star total, and the start of its level. Children by index: 0 and 1 the open look, 2 the lock
// overlay, whose child 0 holds the requirement label as its child 1.
class LoadLevel final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "LoadLevel";
  static void describe(eng::TypeBuilder<LoadLevel>& t);

  int curLev = 0;
  int stars = 0;
  eng::Ref<eng::Image> star_01, star_02, star_03;
  int starsToUnlock = 0;
  eng::Ref<eng::SceneObject> levManager;  // carries LevelSelectNav

  void Level();

  void onEnable() override;
  void onFrame() override;

  // The requirement label: lock overlay (child 2), its child 0, that one's child 1.
  eng::Text* requirementLabel() const;
};

}  // namespace game
