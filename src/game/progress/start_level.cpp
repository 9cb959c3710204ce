#include "game/progress/start_level.h"

#include <optional>

#include "game/progress/save_data.h"

namespace game {

namespace {
std::optional<int>& pendingLevel() {
  static std::optional<int> level;
  return level;
}
}  // namespace

void setStartLevel(int level) {
  pendingLevel() = level;
  if (SaveData::gameData) applyStartLevel(*SaveData::gameData);
}

void clearStartLevel() { pendingLevel().reset(); }

void applyStartLevel(SaveData& data) {
  if (pendingLevel()) data.curLev = *pendingLevel();
}

}  // namespace game
