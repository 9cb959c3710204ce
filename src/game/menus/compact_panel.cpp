#include "game/menus/compact_panel.h"

#include "engine/core/reflect.h"
#include "engine/ui/rect.h"

namespace game {

void CompactPanel::describe(eng::TypeBuilder<CompactPanel>& t) {
  t.field("watch", &CompactPanel::watch)
      .field("fullHeight", &CompactPanel::fullHeight)
      .field("compactHeight", &CompactPanel::compactHeight);
}

void CompactPanel::onLateFrame() {
  eng::UiRect* r = object().find<eng::UiRect>();
  const eng::SceneObject* w = watch.get();
  if (!r) return;
  const float h = w && w->activeSelf() ? fullHeight : compactHeight;
  if (h > 0 && r->sizeDelta.y != h) r->sizeDelta.y = h;
}

}  // namespace game
