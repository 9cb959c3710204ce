#pragma once

namespace eng {

class World;

// Registers every engine component type with the type registry (idempotent).
void registerEngineTypes();

struct EngineOptions {
  bool headless = true;  // no window, null audio device
};

// Installs the engine's systems (input, physics, audio, UI, rendering) into a world.
void installEngineSystems(World& world, const EngineOptions& options);

}  // namespace eng
