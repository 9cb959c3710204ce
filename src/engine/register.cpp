/*
 * Collects the modules' type registrations behind one call and fits a world with its systems,
 * picking the picture and sound outputs from the options. A window wins over the offscreen image;
 * with neither, no renderer is added and the other systems are installed all the same. In both
 * drawing cases the input system is told the same pixel size that the renderer works at.
 */
#include "engine/register.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/register_audio.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/physics.h"
#include "engine/physics/register_physics.h"
#include "engine/platform/haptics.h"
#include "engine/platform/platform_systems.h"
#include "engine/render/raster_cache.h"
#include "engine/render/register_render.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/ui/ui_system.h"

namespace eng {

// Each engine module adds its types and its system here.
void registerEngineTypes() {
  registerAudioTypes();
  registerPhysicsTypes();
  registerRenderTypes();
  registerUiTypes();
  registerAnimTypes();
  registerParticleTypes();
}

void installEngineSystems(World& world, const EngineOptions& options) {
  // An empty name leaves the cache folder as it was set before; it does not clear it.
  if (!options.spriteCacheDir.empty()) render::setRasterCacheDir(options.spriteCacheDir);
  Input& input = Input::install(world);
  Physics::install(world);
  if (options.window) {
    input.setScreenSize(options.window->pixelSize());
    world.addSystem(Renderer::forWindow(*options.window));
  } else if (options.offscreenRender) {
    input.setScreenSize({static_cast<float>(options.width), static_cast<float>(options.height)});
    std::string error;
    // A renderer that cannot be made is logged and the world goes on without one.
    if (auto r = Renderer::offscreen(options.width, options.height, error))
      world.addSystem(std::move(r));
    else
      log::error(error);
  }
  UiSystem::install(world);
  // Headless runs never open a sound card.
  AudioSystem::install(world,
                       options.headless ? AudioSystem::Output::None : AudioSystem::Output::Default);
  platform::installPlatformSystems(world);
  // Haptics::of is used unchecked, so this must follow installPlatformSystems. The lambda keeps
  // the raw pointer: the window has to outlive the output.
  if (Window* window = options.window)
    platform::Haptics::of(world)->setOutput([window](int ms) { window->rumble(ms); });
}

}  // namespace eng
