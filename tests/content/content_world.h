#pragma once
// A world with every engine and game type registered, the engine's systems and the shipped
// content's scene builder, over a data folder of its own.
#include "engine/content/loader.h"
#include "engine/core/world.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/temp_dir.h"
#include "engine/register.h"
#include "game/play/current_level.h"
#include "game/progress/start_level.h"
#include "game/register.h"

struct ContentWorld {
  TempDir dir;
  eng::World world;
  explicit ContentWorld(const eng::EngineOptions& options = {}) {
    eng::platform::Folders::of(world).setData(dir.path());
    eng::registerEngineTypes();
    game::registerGameTypes();
    eng::installEngineSystems(world, options);
    eng::content::installSceneBuilder(world);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(1.0f / 60);
  }
  // The play scene at `level` after half a second, the player landed at its spawn.
  bool startPlaying(int level = 0) {
    game::setStartLevel(world, level);
    if (!world.loadSceneNow("GamePlay")) return false;
    frames(30);
    return game::levelController(world) != nullptr;
  }
  game::GameMaster* gm() { return game::levelController(world); }
  ~ContentWorld() { world.clear(); }
};
