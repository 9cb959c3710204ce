/*
 * Puts the game's title and a tagline into the house ad network, if `ads` has one.
 */
#include "game/ads/house_copy.h"

#include <string>

#include "engine/platform/house_ads.h"
#include "game/common/game_copy.h"

namespace game {

void useHouseAdCopy(eng::platform::Ads& ads) {
  if (eng::platform::HouseAdNetwork* house = ads.house())
    house->setCopy({kGameTitle, std::string(kGameTitle) + ": gather every Wobblet!"});
}

}  // namespace game
