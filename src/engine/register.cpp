#include "engine/register.h"

#include "engine/core/world.h"

namespace eng {

// Each engine module adds its types and its system here.
void registerEngineTypes() {}

void installEngineSystems(World& world, const EngineOptions& options) {
  (void)world;
  (void)options;
}

}  // namespace eng
