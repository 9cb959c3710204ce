#pragma once
#include "engine/platform/ads.h"

namespace game {

// Gives the built-in house adverts the game's words; other networks bring their own.
void useHouseAdCopy(eng::platform::Ads& ads);

}  // namespace game
