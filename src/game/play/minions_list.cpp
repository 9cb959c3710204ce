#include "game/play/minions_list.h"

#include <cstdint>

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
  // 32-bit arithmetic as stored; widened first so a huge list wraps instead of overflowing.
  const long long n = static_cast<long long>(minions.size());
  maxScore = static_cast<int>(static_cast<std::uint32_t>(n * n * 100));
}

}  // namespace game
