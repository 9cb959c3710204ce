#include "game/play/minions_list.h"

#include <cstdint>

namespace game {

void MinionsList::onFirstFrame() {
  // 32-bit arithmetic as stored; widened first so a huge list wraps instead of overflowing.
  const long long n = static_cast<long long>(minions.size());
  maxScore = static_cast<int>(static_cast<std::uint32_t>(n * n * 100));
}

}  // namespace game
