/*
 * Follows the references from the hub object to its GameMaster, and from there to the level
 * manager and the level root, handing on null where a link is absent.
 */
#include "game/play/current_level.h"

#include "game/common/hub.h"
#include "game/play/game_master.h"
#include "game/play/level_manager.h"
#include "game/play/minions_list.h"

namespace game {

GameMaster* levelController(eng::World& world) {
  const eng::SceneObject* hub = findHub(world);
  return eng::findOn<GameMaster>(hub);
}

LevelManager* currentLevelManager(const GameMaster* gm) {
  return gm ? gm->levelManager.find<LevelManager>() : nullptr;
}

MinionsList* currentLevel(const GameMaster* gm) {
  return gm ? gm->curLevel.find<MinionsList>() : nullptr;
}

}  // namespace game
