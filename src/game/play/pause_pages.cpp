/*
 * Shows one of the two pause pages and sets the shade's alpha to match.
 */
#include "game/play/pause_pages.h"

#include "engine/ui/widgets.h"

namespace game {

void PausePages::show(bool main) {
  if (eng::SceneObject* page = mainPage.get()) page->setActive(main);
  if (eng::SceneObject* page = controlsPage.get()) page->setActive(!main);
  if (eng::Image* shade = object().find<eng::Image>()) {
    // Read once, before the first overwrite; read later, it could pick up controlsShade as the
    // value to restore.
    if (shade_ < 0) shade_ = shade->color.a;
    shade->color.a = main ? shade_ : controlsShade;
  }
}

}  // namespace game
