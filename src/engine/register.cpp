#include "engine/register.h"

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/particles/particle_system.h"
#include "engine/ui/ui_system.h"

namespace eng {

// Each engine module adds its types and its system here.
void registerEngineTypes() {
  registerUiTypes();
  registerAnimTypes();
  registerParticleTypes();
}

void installEngineSystems(World& world, const EngineOptions& options) {
  (void)options;
  UiSystem::install(world);
}

}  // namespace eng
