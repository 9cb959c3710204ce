#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"

namespace game {

// The pause window's two pages: the volumes with Menu and Resume, and the control settings,
// which the running controls follow at once. Each pause opens on the first page. On the
// controls page the window's shade (its own image) lightens, so the controls behind it show
// each change clearly.
class PausePages final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "PausePages";
  static void describe(eng::TypeBuilder<PausePages>& t);

  eng::Ref<eng::SceneObject> mainPage;
  eng::Ref<eng::SceneObject> controlsPage;
  float controlsShade = 0.2f;  // the shade's opacity on the controls page

  void ShowControls() { show(false); }
  void ShowMain() { show(true); }
  bool showsControls() const { return controlsPage && controlsPage->activeSelf(); }

  void onEnable() override { show(true); }

 private:
  void show(bool main);
  float shade_ = -1;  // the authored opacity of the shade, once known
};

}  // namespace game
