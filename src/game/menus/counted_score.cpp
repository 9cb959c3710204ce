#include "game/menus/counted_score.h"

#include <cmath>

#include "game/common/hub.h"
#include "game/play/game_master.h"

namespace game {

void CountedScore::onEnable() {
  mainCam.reset(findHub(world()));
  txt.reset(object().find<eng::Text>());
}

void CountedScore::onFrame() {
  const GameMaster* gm = mainCam.find<GameMaster>();
  eng::Text* t = txt.get();
  if (!gm || !t) return;
  // Rounded: the count approaches the final score from below and may stop a hair short of it.
  buf = std::to_string(std::lround(gm->scoreFloat));
  if (t->text != buf) t->text = buf;
}

}  // namespace game
