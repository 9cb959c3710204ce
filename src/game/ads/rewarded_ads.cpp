/*
 * Keeps one rewarded ad at hand and turns its earned-reward event into game state. The ad is
 * created, subscribed to and loaded at the first frame; WatchAd shows it, and the reward handler
 * pays whatever the level controller has flagged as requested, then replaces the ad. The flags on
 * GameMaster must therefore be set before the reward event arrives.
 */
#include "game/ads/rewarded_ads.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/log.h"
#include "engine/platform/settings.h"
#include "engine/ui/widgets.h"
#include "game/ads/house_copy.h"
#include "game/menus/hud_widgets.h"
#include "game/play/current_level.h"
#include "game/play/game_master.h"
#include "game/progress/save_data.h"

namespace game {

using eng::platform::AdError;
using eng::platform::AdRequest;
using eng::platform::Reward;

std::string rewardAmountText(double amount) {
  if (std::isnan(amount)) return "NaN";
  if (std::isinf(amount)) return amount > 0 ? "Infinity" : "-Infinity";
  // The fewest significant digits that read back as the same value...
  char buf[40];
  // 0.25 fails with one digit and passes with two, as 2.5e-01. If no shorter form matches, the
  // loop ends at 17 digits, which are enough for any double.
  int digits = 1;
  for (; digits < 17; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, amount);
    if (std::strtod(buf, nullptr) == amount) break;
  }
  // Written again because the loop can end at 17 without having printed that form.
  std::snprintf(buf, sizeof buf, "%.*e", digits - 1, amount);
  const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
  // ...written out plainly unless the value is very large or very small.
  if (exponent < -5 || exponent >= 15) return buf;
  // Decimals needed are the digits left after the point: 0.25 has 2 digits and exponent -1, giving
  // 2 - 1 + 1 = 2; 1500 has 2 digits and exponent 3, giving -2, raised to 0.
  std::snprintf(buf, sizeof buf, "%.*f", std::max(0, digits - 1 - exponent), amount);
  return buf;
}

// Only creates the ad; the callers subscribe to its events and then load it.
std::shared_ptr<eng::platform::RewardedAd> RewardedAds::createAd() {
  eng::platform::Ads* ads = eng::platform::Ads::of(world());
  if (!ads) return nullptr;  // a world without an ad network has no adverts
  useHouseAdCopy(*ads);
  return ads->network().createRewarded(eng::platform::settings(world()).rewardedAdUnitId);
}

void RewardedAds::onFirstFrame() {
  rewardedAd = createAd();
  if (!rewardedAd) return;
  // Handlers are tied to this component, so an event after it is gone reaches nothing.
  rewardedAd->loaded.subscribe(*this, [this] { HandleRewardedAdLoaded(); });
  rewardedAd->failedToLoad.subscribe(*this,
                                     [this](const AdError& e) { HandleRewardedAdFailedToLoad(e); });
  rewardedAd->opening.subscribe(*this, [this] { HandleRewardedAdOpening(); });
  rewardedAd->failedToShow.subscribe(*this,
                                     [this](const AdError& e) { HandleRewardedAdFailedToShow(e); });
  rewardedAd->earnedReward.subscribe(*this, [this](const Reward& r) { HandleUserEarnedReward(r); });
  rewardedAd->closed.subscribe(*this, [this] { HandleRewardedAdClosed(); });
  // Loading comes after the subscriptions, so that no event of this load can be missed.
  rewardedAd->load(AdRequest{});
}

void RewardedAds::CreateAndLoadRewardedAd() {
  // Assigned before the null check: without an ad network the old ad is let go and WatchAd does
  // nothing.
  rewardedAd = createAd();
  if (!rewardedAd) return;
  rewardedAd->loaded.subscribe(*this, [this] { HandleRewardedAdLoaded(); });
  rewardedAd->earnedReward.subscribe(*this, [this](const Reward& r) { HandleUserEarnedReward(r); });
  rewardedAd->closed.subscribe(*this, [this] { HandleRewardedAdClosed(); });
  rewardedAd->load(AdRequest{});
}

void RewardedAds::WatchAd() {
  // A request made before the ad has loaded is dropped, not queued.
  if (rewardedAd && rewardedAd->isLoaded()) rewardedAd->show();
}

void RewardedAds::onFrame() {
  // The level controller is looked up only while the reference is empty.
  if (diamondsAdded) return;
  if (const GameMaster* gm = levelController(world())) diamondsAdded = gm->diamondsAdded;
}

void RewardedAds::HandleRewardedAdLoaded() {
  eng::log::info("HandleRewardedAdLoaded event received");
}

void RewardedAds::HandleRewardedAdFailedToLoad(const AdError&) {}

void RewardedAds::HandleRewardedAdOpening() {
  eng::log::info("HandleRewardedAdOpening event received");
}

void RewardedAds::HandleRewardedAdFailedToShow(const AdError& error) {
  eng::log::info("HandleRewardedAdFailedToShow event received with message: " + error.message);
}

void RewardedAds::HandleRewardedAdClosed() {
  eng::log::info("HandleRewardedAdClosed event received");
}

// The two requests are independent, so one reward can pay both. Each flag is cleared once handled,
// so the next reward does not pay it again. The diamonds paid are kRewardDiamonds; the network's
// own amount is only logged.
void RewardedAds::HandleUserEarnedReward(const Reward& reward) {
  if (GameMaster* gm = levelController(world())) {
    if (gm->requestReward) {
      if (SaveData* data = SaveData::of(world())) data->diamonds += kRewardDiamonds;
      // .append: GCC 12 at -O3 warns falsely (-Wrestrict) on "+" + std::string.
      if (eng::SceneObject* added = diamondsAdded.get())
        DiamondsAdded::show(*added, std::string("+").append(std::to_string(kRewardDiamonds)), true);
      gm->requestReward = false;
    }
    if (gm->requestRewardX2) {
      gm->rewardMult = true;
      gm->requestRewardX2 = false;
    }
  }
  CreateAndLoadRewardedAd();
  eng::log::info("HandleRewardedAdRewarded event received for " + rewardAmountText(reward.amount) +
                 " " + reward.type);
}

}  // namespace game
