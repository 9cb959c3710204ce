/*
 * Finds the world's GameData, adding an empty one at first use.
 */
#include "game/progress/game_data.h"

#include <memory>

namespace game {

GameData& GameData::of(eng::World& world) {
  if (auto* g = world.system<GameData>()) return *g;
  return world.addSystem(std::make_unique<GameData>());
}

}  // namespace game
