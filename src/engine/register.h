#pragma once
#include <string>

namespace eng {

class World;

// Registers every engine component type with the type registry (idempotent).
void registerEngineTypes();

class Window;

struct EngineOptions {
  bool headless = true;            // no window, null audio device
  Window* window = nullptr;        // windowed: drawn into each frame
  bool offscreenRender = false;    // headless: drawn into an image (screenshots)
  int width = 1280, height = 720;  // the offscreen image's size
  // Where vector sprites rasterised in earlier runs are kept and read back ("" for nowhere).
  std::string spriteCacheDir;
};

// Installs the engine's systems (input, physics, audio, UI, rendering) into a world.
void installEngineSystems(World& world, const EngineOptions& options);

}  // namespace eng
