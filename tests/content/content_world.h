#pragma once
// A world with every engine and game type registered, the engine's systems and the shipped
// content's scene builder, over a data folder of its own.
#include "engine/content/loader.h"
#include "engine/core/world.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/temp_dir.h"
#include "engine/register.h"
#include "game/progress/start_level.h"
#include "game/register.h"

struct ContentWorld {
  TempDir dir;
  eng::World world;
  explicit ContentWorld(const eng::EngineOptions& options = {}) {
    eng::platform::setDataDir(dir.path());
    eng::registerEngineTypes();
    game::registerGameTypes();
    eng::installEngineSystems(world, options);
    eng::content::installSceneBuilder(world);
  }
  ~ContentWorld() {
    world.clear();
    game::clearStartLevel();
    eng::platform::setDataDir("");
  }
};
