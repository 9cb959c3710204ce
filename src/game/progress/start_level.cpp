/*
 * Stores the level chosen for a world and copies it into curLev, whether the choice or the
 * SaveData comes first.
 */
#include "game/progress/start_level.h"

#include "game/progress/game_data.h"
#include "game/progress/save_data.h"

namespace game {

void setStartLevel(eng::World& world, int level) {
  GameData& game = GameData::of(world);
  game.startLevel = level;
  if (SaveData* data = game.registered.get()) applyStartLevel(*data);
}

void applyStartLevel(SaveData& data) {
  const GameData& game = GameData::of(data.world());
  // Without a choice, curLev stays as it is.
  if (game.startLevel) data.curLev = *game.startLevel;
}

}  // namespace game
