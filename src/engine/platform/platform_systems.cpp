/*
 * Adds the advert, vibration and notice services to a world; Notices::of creates its system only
 * when absent.
 */
#include "engine/platform/platform_systems.h"

#include "engine/core/world.h"
#include "engine/platform/ads.h"
#include "engine/platform/haptics.h"
#include "engine/platform/notices.h"

namespace eng::platform {
void installPlatformSystems(World& world) {
  Ads::install(world);
  Haptics::install(world);
  Notices::of(world);
}

}  // namespace eng::platform
