/*
 * Pays out a touched diamond and removes one whose bonus is already recorded. Contact only raises
 * a flag; the next frame does the payout and destroys the object, while a separate check runs one
 * second after enabling.
 */
#include "game/props/diamond.h"

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/platform/prefs.h"
#include "game/common/hub.h"
#include "game/play/current_level.h"
#include "game/play/game_master.h"
#include "game/play/level_manager.h"
#include "game/progress/level_records.h"
#include "game/progress/save_data.h"
#include "game/props/spark.h"

namespace game {

void Diamond::onEnable() {
  invoke(&Diamond::Check, 1.0f);
  gameMaster.reset(findHub(world()));
}

void Diamond::Check() {
  // With no current level manager there is no record to look up, and the diamond stays.
  const LevelManager* lm = currentLevelManager(gameMaster.find<GameMaster>());
  if (!lm) return;
  auto& prefs = eng::platform::Prefs::of(world());
  const std::string key = bonusRecordKey(lm->curLev);
  if (prefs.has(key) && prefs.getInt(key) == 1) world().destroy(object());
}

void Diamond::onTriggerEnter(eng::Collider& other) {
  // Further contacts before the frame runs change nothing, so they add one diamond in total.
  if (other.object().compareTag("Player") && !collectDiamond) collectDiamond = true;
}

void Diamond::onFrame() {
  if (!collectDiamond) return;
  if (auto* snd = childComponent<eng::AudioSource>(gameMaster.get(), hub::kDiamondSound)) {
    snd->pitch = world().random().range(1.5f, 2.2f);
    snd->play();
  }
  if (SaveData* data = SaveData::of(world())) data->diamonds += 1;
  // The spark takes its place from this object, so it comes before the destroy.
  placeSpark(world(), spark, object());
  collectDiamond = false;
  world().destroy(object());
}

}  // namespace game
