#include "engine/register.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/register_audio.h"
#include "engine/core/world.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/physics.h"
#include "engine/physics/register_physics.h"
#include "engine/platform/platform_systems.h"
#include "engine/ui/ui_system.h"

namespace eng {

// Each engine module adds its types and its system here.
void registerEngineTypes() {
  registerAudioTypes();
  registerPhysicsTypes();
  registerUiTypes();
  registerAnimTypes();
  registerParticleTypes();
}

void installEngineSystems(World& world, const EngineOptions& options) {
  Physics::install(world);
  UiSystem::install(world);
  // Headless runs never open a sound card.
  AudioSystem::install(world, options.headless ? AudioSystem::Output::None
                                               : AudioSystem::Output::Default);
  platform::installPlatformSystems(world);
}

}  // namespace eng
