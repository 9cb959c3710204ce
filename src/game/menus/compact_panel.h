#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"

namespace game {

// Sizes a window's panel to what it shows: `fullHeight` while `watch` is active, otherwise
// `compactHeight`, so a control the window hides leaves no gap. Children anchored to the panel's
// top or bottom edge move with it.
class CompactPanel final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "CompactPanel";
  static void describe(eng::TypeBuilder<CompactPanel>& t);

  eng::Ref<eng::SceneObject> watch;
  float fullHeight = 0;
  float compactHeight = 0;

  // After the per-frame hooks that show or hide `watch`, before the layout pass that draws.
  void onLateFrame() override;
};

}  // namespace game
