#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/ui/widgets.h"

namespace game {

// The level-complete window's score: the level controller's counted-up score, to the nearest
// whole point, on the object's own text label every frame.
class CountedScore final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "CountedScore";
  static void describe(eng::TypeBuilder<CountedScore>& t);

  void onEnable() override;
  void onFrame() override;

 private:
  eng::Ref<eng::SceneObject> mainCam;
  eng::Ref<eng::Text> txt;
  std::string buf;
};

}  // namespace game
