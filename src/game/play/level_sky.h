#pragma once
#include "engine/core/component.h"

namespace game {

// On a level root: whether the play scene's sun (the hub's child "Sun", which rides with the
// camera) shines over this level. A cave or a factory hall has its own light, so its levels
// put the sun out before their first frame is drawn; the next scene load brings it back.
class LevelSky final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "LevelSky";
  static void describe(eng::TypeBuilder<LevelSky>& t);

  bool sun = true;

  void onFirstFrame() override;
};

}  // namespace game
