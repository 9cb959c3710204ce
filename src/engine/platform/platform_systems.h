#pragma once

namespace eng {
class World;
}

namespace eng::platform {

// The platform's per-frame services: the ad network (house adverts unless another is given
// later) and the notice timer.
void installPlatformSystems(World& world);

}  // namespace eng::platform
