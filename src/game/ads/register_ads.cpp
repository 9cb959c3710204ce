// What each component type of this folder says about itself: its authored fields and
// operations. The field codecs are heavy to compile, so these files alone include them.
#include "engine/core/reflect.h"
#include "game/ads/banner.h"
#include "game/ads/rewarded_ads.h"

namespace game {

void Banner::describe(eng::TypeBuilder<Banner>& t) {
  t.field("request", &Banner::request)
      .op("RequestBanner", &Banner::RequestBanner)
      .op("HideBanner", &Banner::HideBanner);
}

void RewardedAds::describe(eng::TypeBuilder<RewardedAds>& t) {
  t.op("WatchAd", &RewardedAds::WatchAd)
      .op("CreateAndLoadRewardedAd", &RewardedAds::CreateAndLoadRewardedAd);
}

}  // namespace game
