/*
 * Picks a panel's height each late frame, by whether the watched object is active.
 */
#include "game/menus/compact_panel.h"

#include "engine/ui/rect.h"

namespace game {

void CompactPanel::onLateFrame() {
  eng::UiRect* r = object().find<eng::UiRect>();
  const eng::SceneObject* w = watch.get();
  if (!r) return;
  const float h = w && w->activeSelf() ? fullHeight : compactHeight;
  // A height left at 0 keeps the current size.
  if (h > 0) r->setSizeDelta({r->sizeDelta().x, h});
}

}  // namespace game
