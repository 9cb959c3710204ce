/*
 * Keeps the index of the page in view and moves the whole pager to it. Next() and Prev() only
 * change location; onStep() then adds up the stars, sets the page buttons and slides the object.
 * LoadLevel reads totalStars from here to open or lock its button.
 */
#include "game/menus/level_select_nav.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "game/common/hub.h"
#include "game/menus/load_level.h"

namespace game {

void LevelSelectNav::onFirstFrame() { mainCam.reset(world().findWithTag(kHubTag)); }

void LevelSelectNav::Next() {
  if (location < pageCount() - 1) ++location;
}

void LevelSelectNav::Prev() {
  if (location >= 1) --location;
}

void LevelSelectNav::BtnSnd() {
  if (eng::AudioSource* click = childComponent<eng::AudioSource>(mainCam.get(), 0)) click->play();
}

void LevelSelectNav::onStep() {
  int total = 0, maximum = 0;
  for (int page = 0; page < kCountedPages && page < pageCount(); ++page) {
    const eng::SceneObject* p = locations[page].get();
    if (!p) continue;
    for (const eng::SceneObject* button : p->children()) {
      // Only level buttons belong on a page; anything else is skipped rather than counted.
      const LoadLevel* level = button->find<LoadLevel>();
      if (!level) continue;
      total += level->stars;
      maximum += kStarsPerLevel;
    }
  }
  totalStars = total;
  if (eng::Text* t = totalStarsTxt.get())
    t->text = std::to_string(total) + "/" + std::to_string(maximum);
  if (eng::Button* b = prev.get()) b->interactable = location != 0;
  if (eng::Button* b = next.get()) b->interactable = location != pageCount() - 1;
  // An empty list or an unset page leaves the pager where it is.
  if (location < 0 || location >= pageCount() || !locations[location]) return;
  const eng::Vec3 page = locations[location]->localPosition();
  // The pager moves opposite to the page's own offset: a page at x 800 is centred with the pager
  // at -800.
  object().setLocalPosition(eng::approach(object().localPosition(), {-page.x, page.y, page.z},
                                          world().time().deltaTime(), kSlideRate));
}

}  // namespace game
