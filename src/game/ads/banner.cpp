#include "game/ads/banner.h"

#include "engine/platform/settings.h"
#include "game/ads/house_copy.h"

namespace game {

void Banner::RequestBanner() {
  eng::platform::Ads* ads = eng::platform::Ads::of(world());
  if (!ads) return;  // a world without an ad network shows no banner
  useHouseAdCopy(*ads);
  // Like an SDK's view, the banner made before stays where it is.
  bannerView = ads->network().createBanner(eng::platform::settings(world()).bannerAdUnitId,
                                           eng::platform::AdSize::SmartBanner,
                                           eng::platform::AdPosition::Top);
  if (bannerView) bannerView->load(eng::platform::AdRequest{});
}

void Banner::HideBanner() {
  if (bannerView) bannerView->hide();
}

void Banner::onLateFrame() {
  if (!request) return;
  RequestBanner();
  request = false;
}

}  // namespace game
