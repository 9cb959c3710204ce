#include "game/ads/house_copy.h"

#include "engine/platform/house_ads.h"

namespace game {

void useHouseAdCopy(eng::platform::Ads& ads) {
  if (eng::platform::HouseAdNetwork* house = ads.house())
    house->setCopy({"Tumbix", "Tumbix: gather every Wobblet!"});
}

}  // namespace game
