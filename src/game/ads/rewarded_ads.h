#pragma once
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/platform/ads.h"

namespace game {

// The rewarded advert, on the game data object so it lives for the whole run. Shows the ad on
// request and pays the level controller's pending requests when a reward is earned; each earned
// reward brings a fresh ad.
class RewardedAds final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "RewardedAds";
  static void describe(eng::TypeBuilder<RewardedAds>& t);

  static constexpr int kRewardDiamonds = 5;

  std::shared_ptr<eng::platform::RewardedAd> rewardedAd;
  eng::Ref<eng::SceneObject> diamondsAdded;  // the play scene's floating diamonds text

  void WatchAd();
  // A replacement ad: only its loaded, earned-reward and closed events are handled.
  void CreateAndLoadRewardedAd();

  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad(const eng::platform::AdError& error);
  void HandleRewardedAdOpening();
  void HandleRewardedAdFailedToShow(const eng::platform::AdError& error);
  void HandleRewardedAdClosed();
  void HandleUserEarnedReward(const eng::platform::Reward& reward);

  void onFirstFrame() override;
  void onFrame() override;

 private:
  std::shared_ptr<eng::platform::RewardedAd> createAd();
};

// The amount of a reward as text: the shortest decimal that reads back as the same double.
std::string rewardAmountText(double amount);

}  // namespace game
