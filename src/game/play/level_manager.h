#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/world.h"

namespace game {

// Builds the current level under itself when enabled and hands its root to the level
// controller on the hub object: the listed level of the game data's number, or the made level
// the world plays (making/played_level.h), which leaves the number alone.
class LevelManager final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "LevelManager";
  static void describe(eng::TypeBuilder<LevelManager>& t);

  std::vector<eng::TemplateRef> level;  // indexed by level number from 0
  int curLev = 0;
  eng::Ref<eng::SceneObject> mainCam;

  void onEnable() override;

 private:
  void build(const eng::Template& t);
};

}  // namespace game
