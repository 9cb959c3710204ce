#pragma once

namespace eng {
class World;
}

namespace eng::platform {

// The platform's services: the ad network (house adverts unless another is given later), the
// notices and the vibration pulses.
void installPlatformSystems(World& world);

}  // namespace eng::platform
