#include "game/play/level_manager.h"

#include <string>

#include "engine/core/log.h"
#include "game/making/played_level.h"
#include "game/play/game_master.h"
#include "game/progress/save_data.h"

namespace game {

void LevelManager::onEnable() {
  if (const SaveData* data = SaveData::of(world())) curLev = data->curLev;
  if (const making::PlayedLevel* made = making::playedLevel(world())) {
    build(*made->level());
    return;
  }
  // A number past the last template has no level to build: say so and go back to the menu
  // rather than play an empty scene.
  if (curLev < 0 || curLev >= static_cast<int>(level.size()) || !level[curLev]) {
    eng::log::error("LevelManager: no level template for level " + std::to_string(curLev) +
                    "; back to the menu");
    world().loadScene("Menu");
    return;
  }
  build(*level[curLev]);
}

void LevelManager::build(const eng::Template& t) {
  eng::SceneObject* root = world().instantiate(t);
  if (!root) return;
  root->setParent(&object(), true);
  root->setLocalPosition({0, 0, 0});
  root->setLocalScale({1, 1, 1});
  if (mainCam)
    if (auto* gm = mainCam->find<GameMaster>()) gm->curLevel = root;
}

}  // namespace game
