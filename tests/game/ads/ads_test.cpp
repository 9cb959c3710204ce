/*
 * Runs the game's banner and rewarded ad components against the house ad network, which loads,
 * shows and closes ads as world frames pass. A rewarded ad is ordered by its component, loads over
 * a frame or two, is shown by WatchAd, and pays out through request flags on the level controller;
 * an earned reward also orders the next ad. The tests follow that path by diamond totals, flags,
 * handler counts and the exact info lines logged. Frame counts matter, since ad events arrive
 * during frames and not inside the calls that cause them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/ads.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/house_ads.h"
#include "engine/platform/settings.h"
#include "engine/platform/temp_dir.h"
#include "engine/ui/widgets.h"
#include "game/ads/banner.h"
#include "game/ads/rewarded_ads.h"
#include "game/menus/hud_widgets.h"
#include "game/play/game_master.h"
#include "game/progress/save_data.h"

using namespace eng;
using namespace eng::platform;
using game::RewardedAds;
using Outcome = HouseAdConfig::Outcome;

namespace {

// Keeps only the info level, so that lines of other levels cannot upset the exact comparisons
// below.
std::vector<std::string> infoLines(const log::Capture& from) {
  std::vector<std::string> out;
  for (auto& l : from.lines())
    if (l.level == log::Level::Info) out.push_back(l.text);
  return out;
}

struct AdsWorld : ::testing::Test {
  TempDir dir;
  World world;
  Ads& ads = Ads::install(world);
  // Dereferenced at once, so these tests need the installed network to be the house one.
  HouseAdNetwork& house = *ads.house();
  log::Capture logged;

  AdsWorld() {
    Folders::of(world).setData(dir.path());
    Folders::of(world).setConfig(dir.path());  // no settings file: the default ad units
  }
  // Emptied here, in the destructor body, while the log capture and the temporary folder still
  // exist. Members go in reverse order, so logged would otherwise be gone before the world's
  // components.
  ~AdsWorld() override { world.clear(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(0.02f);
  }
  // Counts what the network would draw, not what a component points to, so views that a component
  // has let go of are included.
  std::size_t visibleBanners() {
    HouseAdScene scene;
    house.describe({1280, 720}, scene);
    return scene.banners.size();
  }
};

TEST_F(AdsWorld, BannerIsRequestedAtTheEndOfEachFrameItsObjectIsEnabled) {
  SceneObject& o = world.create("Banner");
  auto& banner = o.add<game::Banner>();
  EXPECT_TRUE(banner.request);
  EXPECT_FALSE(banner.bannerView);
  frames(1);  // requested in the late hook of this frame
  EXPECT_FALSE(banner.request);
  ASSERT_TRUE(banner.bannerView);
  frames(1);  // the network reports the load
  EXPECT_EQ(visibleBanners(), 1u);
  HouseAdScene scene;
  house.describe({1280, 720}, scene);
  EXPECT_EQ(scene.banners.at(0).text, "Tumbix: gather every Wobblet!");  // the game's words
  EXPECT_EQ(scene.title, "Tumbix");
  auto first = banner.bannerView;
  // Enabling the object again raises a new request; of the two frames after it, one makes the
  // request and one delivers the load.
  o.setActive(false);
  o.setActive(true);
  frames(2);
  EXPECT_NE(banner.bannerView, first);  // a new view; the old one stays up
  EXPECT_EQ(visibleBanners(), 2u);
  frames(3);
  EXPECT_EQ(visibleBanners(), 2u);  // once per enable, not per frame
  banner.HideBanner();
  // Only one of the two views goes down; the other stays on screen.
  EXPECT_EQ(visibleBanners(), 1u);
}

// The play scene's pieces the rewarded ad works with: the game data object carrying the
// advert, and a hub whose level controller has a floating diamonds text.
struct Rewarded : AdsWorld {
  game::SaveData* save = nullptr;
  RewardedAds* rewarded = nullptr;
  SceneObject* hub = nullptr;
  game::GameMaster* gm = nullptr;
  SceneObject* added = nullptr;

  // The starting 10 diamonds and the reward of 5 give the totals below: 15 means paid once, 10
  // means not paid. With withHub false, hub, gm and added stay null until a test or derived
  // fixture calls addHub.
  explicit Rewarded(bool withHub = true) {
    house.configure({Outcome::Fill, 0, true, {"Diamonds", 5}});
    SceneObject& data = world.create("GameData");
    save = &data.add<game::SaveData>();
    save->diamonds = 10;
    rewarded = &data.add<RewardedAds>();
    if (withHub) addHub(true);
  }
  void addHub(bool withText) {
    // Created deferred so that the tag, the components and the diamondsAdded reference are all in
    // place before activateTree brings the hub to life.
    hub = &world.createDeferred("Hub");
    hub->setTag("MainCamera");
    gm = &hub->add<game::GameMaster>();
    if (withText) {
      added = &world.createDeferred("DiamondsAdded", hub);
      // Starts inactive, so finding it active later proves that a reward turned it on.
      added->setActive(false);
      added->add<Text>();
      auto& d = added->add<game::DiamondsAdded>();
      d.plusCol = {0, 200, 0, 255};
      d.minusCol = {200, 0, 0, 255};
      // Starts in the minus colour, so a later match with plusCol can only come from the reward.
      d.curCol = d.minusCol;
      gm->diamondsAdded.reset(added);
    }
    world.activateTree(*hub);
  }
  // Shows the loaded ad; with a countdown of 0 the ad closes by itself with the reward earned.
  void watch() {
    rewarded->WatchAd();
    frames(2);
  }
};

// The first ad gets a handler for each event. The replacement ordered after a reward gets handlers
// for loaded, earned and closed only, so opening it or failing to load or show it reaches no
// handler of the component.
TEST_F(Rewarded, FirstAdHandlesSixEventsAndEachReplacementThree) {
  frames(2);
  ASSERT_TRUE(rewarded->rewardedAd);
  auto first = rewarded->rewardedAd;
  EXPECT_TRUE(first->isLoaded());
  EXPECT_EQ(first->loaded.handlerCount(), 1u);
  EXPECT_EQ(first->failedToLoad.handlerCount(), 1u);
  EXPECT_EQ(first->opening.handlerCount(), 1u);
  EXPECT_EQ(first->failedToShow.handlerCount(), 1u);
  EXPECT_EQ(first->earnedReward.handlerCount(), 1u);
  EXPECT_EQ(first->closed.handlerCount(), 1u);
  watch();
  // Watching to the end earned the reward, and that put a new ad in place of the first.
  auto second = rewarded->rewardedAd;
  ASSERT_NE(second, first);
  EXPECT_EQ(second->loaded.handlerCount(), 1u);
  EXPECT_EQ(second->failedToLoad.handlerCount(), 0u);
  EXPECT_EQ(second->opening.handlerCount(), 0u);
  EXPECT_EQ(second->failedToShow.handlerCount(), 0u);
  EXPECT_EQ(second->earnedReward.handlerCount(), 1u);
  EXPECT_EQ(second->closed.handlerCount(), 1u);
  frames(1);
  EXPECT_TRUE(second->isLoaded());
  // The replacement has no opening handler: a second watch logs no opening line.
  const log::Capture again;
  watch();
  // The loaded line at the end belongs to the ad ordered after this one, not to the one just
  // watched.
  EXPECT_EQ(infoLines(again), (std::vector<std::string>{
                                  "HandleRewardedAdRewarded event received for 5 Diamonds",
                                  "HandleRewardedAdClosed event received",
                                  "HandleRewardedAdLoaded event received",
                              }));
}

TEST_F(Rewarded, LogLinesOfOneWatchedAdAreExact) {
  frames(2);
  watch();
  frames(1);
  // The two loaded lines come from different ads: the first before the watch, the last for the
  // replacement.
  EXPECT_EQ(infoLines(logged), (std::vector<std::string>{
                                   "HandleRewardedAdLoaded event received",
                                   "HandleRewardedAdOpening event received",
                                   "HandleRewardedAdRewarded event received for 5 Diamonds",
                                   "HandleRewardedAdClosed event received",
                                   "HandleRewardedAdLoaded event received",
                               }));
}

TEST_F(Rewarded, BothRequestsSetPayFiveDiamondsAndTheMultiplier) {
  frames(2);
  gm->requestReward = true;
  gm->requestRewardX2 = true;
  watch();
  // 10 + 5 = 15: the doubling request sets rewardMult but does not change the diamonds paid here.
  EXPECT_EQ(save->diamonds, 15);
  EXPECT_TRUE(gm->rewardMult);
  // Both flags are cleared when served, so one request cannot be paid twice.
  EXPECT_FALSE(gm->requestReward);
  EXPECT_FALSE(gm->requestRewardX2);
  ASSERT_TRUE(added->activeSelf());
  EXPECT_EQ(added->find<Text>()->text, "+5");
  auto* d = added->find<game::DiamondsAdded>();
  EXPECT_EQ(d->curCol, d->plusCol);
}

TEST_F(Rewarded, OnlyTheRequestThatIsSetIsServed) {
  frames(2);
  gm->requestRewardX2 = true;
  watch();
  // Without requestReward the ad pays no diamonds and shows no floating text, although the reward
  // itself was earned.
  EXPECT_EQ(save->diamonds, 10);
  EXPECT_TRUE(gm->rewardMult);
  EXPECT_FALSE(added->activeSelf());
  frames(1);
  gm->requestReward = true;
  // Reset by hand, since it is still true from the first watch and would hide a wrongly set
  // multiplier in the second.
  gm->rewardMult = false;
  watch();
  EXPECT_EQ(save->diamonds, 15);
  EXPECT_FALSE(gm->rewardMult);
}

TEST_F(Rewarded, RequestWithNoAdLoadedShowsNothingAndTheNextRewardServesIt) {
  gm->requestReward = true;
  rewarded->WatchAd();  // nothing loaded yet: nothing shows
  // These frames bring the ad in. The earlier WatchAd is not remembered, so the ad does not open
  // by itself once loaded.
  frames(2);
  EXPECT_FALSE(house.showingFullScreen());
  EXPECT_EQ(save->diamonds, 10);
  EXPECT_TRUE(gm->requestReward);  // stays set
  watch();
  EXPECT_EQ(save->diamonds, 15);
}

// The base is told to skip its hub, so that only one object carries the MainCamera tag: this one,
// whose diamondsAdded reference is left unset.
struct RewardedNoText : Rewarded {
  RewardedNoText() : Rewarded(false) { addHub(false); }
};

TEST_F(RewardedNoText, RewardWithoutAFloatingTextStillAddsFiveDiamonds) {
  frames(2);
  gm->requestReward = true;
  watch();
  EXPECT_EQ(save->diamonds, 15);
  EXPECT_FALSE(gm->requestReward);
}

struct RewardedInMenu : Rewarded {
  // No addHub here, so gm and added are null until the test adds a play scene itself.
  RewardedInMenu() : Rewarded(false) {
    world.create("MenuCam").setTag("MainCamera");  // the menu camera has no level controller
  }
};

TEST_F(RewardedInMenu, RewardAfterLeavingThePlaySceneFindsTheTextAgainAndPaysNothing) {
  frames(2);
  EXPECT_FALSE(rewarded->diamondsAdded);
  auto first = rewarded->rewardedAd;
  watch();
  EXPECT_EQ(save->diamonds, 10);
  EXPECT_NE(rewarded->rewardedAd, first);  // a fresh ad loads all the same
  frames(1);
  EXPECT_TRUE(rewarded->rewardedAd->isLoaded());
  // A play scene that comes later hands over its floating text.
  world.findWithTag("MainCamera")->setTag("");
  addHub(true);
  frames(1);
  // One frame is enough for the component to pick up the new scene's text, without another ad
  // being watched.
  EXPECT_EQ(rewarded->diamondsAdded.get(), added);
}

TEST_F(Rewarded, FailuresLeaveNoLoadedAdAndAreNotRetried) {
  struct Case {
    Outcome outcome;
    std::vector<std::string> lines;
  } cases[] = {
      {Outcome::FailToShow,
       {"HandleRewardedAdLoaded event received",
        "HandleRewardedAdFailedToShow event received with message: The ad could not be shown"}},
      {Outcome::ClosedEarly,
       {"HandleRewardedAdLoaded event received", "HandleRewardedAdOpening event received",
        "HandleRewardedAdClosed event received"}},
      {Outcome::FailToLoad, {}},
  };
  for (const Case& c : cases) {
    // Each case has its own world and network, so neither ads nor log lines carry over from the
    // case before. There is no save data or level controller in it, as no case gets as far as a
    // reward.
    World w;
    Ads& a = Ads::install(w);
    a.house()->configure({c.outcome, 5, true, {"Diamonds", 5}});  // closed early: no reward
    auto& ad = w.create("GameData").add<RewardedAds>();
    const log::Capture caseLog;
    for (int i = 0; i < 2; ++i) w.frame(0.02f);
    ad.WatchAd();
    for (int i = 0; i < 5; ++i) w.frame(0.02f);
    // A failed load logs no info line at all, hence the empty list of the last case.
    EXPECT_EQ(infoLines(caseLog), c.lines) << static_cast<int>(c.outcome);
    EXPECT_FALSE(ad.rewardedAd->isLoaded());
    auto same = ad.rewardedAd;
    // A second watch on the spent or failed ad changes nothing: the same ad object stays and the
    // number of info lines does not grow.
    ad.WatchAd();
    for (int i = 0; i < 5; ++i) w.frame(0.02f);
    EXPECT_EQ(ad.rewardedAd, same);  // only an earned reward brings a new ad
    EXPECT_EQ(infoLines(caseLog).size(), c.lines.size());
  }
}

// The digits are as few as give back the same double: 0.1 needs one, a third needs sixteen. 1e20
// shows the switch to exponent form, while 100 and 0.0001 stay in plain decimals.
TEST(RewardAmountText, ShortestDecimalThatReadsBack) {
  struct Case {
    double amount;
    const char* text;
  } cases[] = {{5, "5"},          {0, "0"},
               {0.5, "0.5"},      {0.1, "0.1"},
               {2.25, "2.25"},    {1.0 / 3, "0.3333333333333333"},
               {-10, "-10"},      {100, "100"},
               {1e20, "1e+20"},   {123456.5, "123456.5"},
               {0.0001, "0.0001"}};
  for (const Case& c : cases) EXPECT_EQ(game::rewardAmountText(c.amount), c.text) << c.text;
}

}  // namespace
