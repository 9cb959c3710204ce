#pragma once
// The way from the play scene's hub to what is being played, for the components, tools and
// tests that look it up rather than hold a binding to it.
namespace eng {
class World;
}

namespace game {

class GameMaster;
class LevelManager;
class MinionsList;

// The level controller on the play scene's hub object; null in any other scene.
GameMaster* levelController(eng::World& world);
// The level manager the controller works with (it numbers the level being played); null when
// `gm` is null or has none.
LevelManager* currentLevelManager(const GameMaster* gm);
// The level the controller has built, by the MinionsList on its root; null before one is built.
MinionsList* currentLevel(const GameMaster* gm);
inline MinionsList* currentLevel(eng::World& world) { return currentLevel(levelController(world)); }

}  // namespace game
