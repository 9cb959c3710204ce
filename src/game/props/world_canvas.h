#pragma once
#include "engine/core/component.h"

namespace game {

// Shows the canvas on its object in the level, through the play camera. A level template cannot
// name the camera of the play scene, so the canvas is handed the hub's camera when it is
// created, before its first layout places it as a screen overlay.
class WorldCanvas final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "WorldCanvas";
  static void describe(eng::TypeBuilder<WorldCanvas>&) {}
  void onCreate() override;
};

}  // namespace game
