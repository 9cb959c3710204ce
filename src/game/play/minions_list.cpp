#include "game/play/minions_list.h"

#include "engine/core/reflect.h"

namespace game {

void MinionsList::describe(eng::TypeBuilder<MinionsList>& t) {
  t.field("portal", &MinionsList::portal)
      .field("minions", &MinionsList::minions)
      .field("playerSpawnPos", &MinionsList::playerSpawnPos)
      .field("maxScore", &MinionsList::maxScore)
      .field("bonusAreaDown", &MinionsList::bonusAreaDown)
      .field("freeView", &MinionsList::freeView)
      .field("bonusAreaFreeView", &MinionsList::bonusAreaFreeView)
      .field("bgCol", &MinionsList::bgCol);
}

void MinionsList::onFirstFrame() {
  const int n = static_cast<int>(minions.size());
  maxScore = n * n * 100;
}

}  // namespace game
