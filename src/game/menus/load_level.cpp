/*
 * Drives one level button. onEnable() reads the level's record into stars, which LevelSelectNav
 * adds to its total, and onFrame() compares that total with starsToUnlock to switch between the
 * open and the locked look. Level() stops a made level if there is one, passes its number to
 * SaveData and loads the play scene.
 */
#include "game/menus/load_level.h"

#include <string>

#include "engine/platform/prefs.h"
#include "game/making/played_level.h"
#include "game/menus/level_select_nav.h"
#include "game/progress/level_records.h"
#include "game/progress/save_data.h"

namespace game {

void LoadLevel::Level() {
  if (auto* made = making::PlayedLevel::find(world())) made->stop();
  if (SaveData* data = SaveData::of(world())) data->curLev = curLev;
  world().loadScene("GamePlay");
}

static void showStar(eng::Image* star, bool shown) {
  if (star) star->setEnabled(shown);
}

void LoadLevel::onEnable() {
  eng::platform::Prefs& prefs = eng::platform::Prefs::of(world());
  const std::string key = levelRecordKey(curLev);
  if (!prefs.has(key)) return;  // no record: the authored stars stand
  stars = prefs.getInt(key);
  // A record of 2 shows the first two stars; a number outside 1 to 3 shows none.
  const bool known = stars >= 1 && stars <= 3;
  showStar(star_01.get(), known && stars >= 1);
  showStar(star_02.get(), known && stars >= 2);
  showStar(star_03.get(), known && stars >= 3);
}

eng::Text* LoadLevel::requirementLabel() const {
  const eng::SceneObject* lock = object().child(2);
  const eng::SceneObject* badge = lock ? lock->child(0) : nullptr;
  const eng::SceneObject* label = badge ? badge->child(1) : nullptr;
  return eng::findOn<eng::Text>(label);
}

static void setChildActive(const eng::SceneObject& o, std::size_t i, bool active) {
  if (eng::SceneObject* c = o.child(i)) c->setActive(active);
}

void LoadLevel::onFrame() {
  const LevelSelectNav* nav = levManager.find<LevelSelectNav>();
  // Without a pager there is no total to compare, so the button keeps its look.
  if (!nav) return;
  const int total = nav->totalStars;
  // Reaching the number is enough: with 10 needed, 10 opens the level and 9 shows "9/10".
  const bool open = total >= starsToUnlock;
  eng::SceneObject& o = object();
  if (eng::Button* b = o.find<eng::Button>()) b->interactable = open;
  setChildActive(o, 0, open);
  setChildActive(o, 1, open);
  setChildActive(o, 2, !open);
  if (!open)
    if (eng::Text* t = requirementLabel())
      t->text = std::to_string(total) + "/" + std::to_string(starsToUnlock);
}

}  // namespace game
