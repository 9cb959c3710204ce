#include "game/play/pause_pages.h"

#include "engine/core/reflect.h"
#include "engine/ui/widgets.h"

namespace game {

void PausePages::describe(eng::TypeBuilder<PausePages>& t) {
  t.field("mainPage", &PausePages::mainPage)
      .field("controlsPage", &PausePages::controlsPage)
      .field("controlsShade", &PausePages::controlsShade)
      .op("ShowControls", &PausePages::ShowControls)
      .op("ShowMain", &PausePages::ShowMain);
}

void PausePages::show(bool main) {
  if (eng::SceneObject* page = mainPage.get()) page->setActive(main);
  if (eng::SceneObject* page = controlsPage.get()) page->setActive(!main);
  if (eng::Image* shade = object().find<eng::Image>()) {
    if (shade_ < 0) shade_ = shade->color.a;
    shade->color.a = main ? shade_ : controlsShade;
  }
}

}  // namespace game
