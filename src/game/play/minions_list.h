#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace game {

// The level descriptor on the root of every level template: its portal and creatures, where
// the player starts, the camera's view flags, the background colour and the best score.
class MinionsList final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "MinionsList";
  static void describe(eng::TypeBuilder<MinionsList>& t);

  eng::Ref<eng::SceneObject> portal;
  std::vector<eng::Ref<eng::SceneObject>> minions;
  eng::Vec3 playerSpawnPos{0, 0, 0};  // local to the level root
  int maxScore = 0;
  bool bonusAreaDown = false;
  bool freeView = false;
  bool bonusAreaFreeView = false;
  eng::Color bgCol{0.2f, 0.3f, 0.5f, 1};

  // Every creature delivered in one go scores n * n * 100.
  void onFirstFrame() override;
};

}  // namespace game
