/*
 * Drives rewarded and banner adverts through the in-house network, with a fresh world for each
 * test. Loading and showing an ad puts events in the network's queue, and stepping the world
 * drains that queue into the subscribed handlers. The fixture's handlers write what they hear into
 * one list of strings, so order and wording are compared in a single check. Banners are checked
 * through the scene that the network describes for a given screen size.
 */
#include "engine/platform/ads.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/house_ads.h"

using namespace eng;
using namespace eng::platform;
using Outcome = HouseAdConfig::Outcome;

namespace {

struct Owner : Component {
  static constexpr const char* kTypeName = "Owner";
};

struct AdsTest : ::testing::Test {
  World world;
  Input& input = Input::install(world);
  Ads& ads = Ads::install(world);
  HouseAdNetwork& house = *ads.house();
  std::vector<std::string> events;

  // Makes an ad with six of its events recorded. Ads made in one test share the list, and entries
  // do not say which ad they came from, so tests tell them apart by position.
  std::shared_ptr<RewardedAd> rewarded(const std::string& unit = "house-rewarded") {
    auto ad = ads.network().createRewarded(unit);
    ad->loaded.subscribe([this] { events.push_back("loaded"); });
    ad->failedToLoad.subscribe(
        [this](const AdError& e) { events.push_back("failedToLoad: " + e.message); });
    ad->opening.subscribe([this] { events.push_back("opening"); });
    ad->failedToShow.subscribe(
        [this](const AdError& e) { events.push_back("failedToShow: " + e.message); });
    ad->earnedReward.subscribe([this](const Reward& r) {
      std::ostringstream s;
      s << "earned " << r.amount << " " << r.type;
      events.push_back(s.str());
    });
    ad->closed.subscribe([this] { events.push_back("closed"); });
    return ad;
  }
  // With the default dt a frame is one second, so n is also the number of seconds that pass.
  void frames(int n, float dt = 1) {
    for (int i = 0; i < n; ++i) world.frame(dt);
  }
  using Events = std::vector<std::string>;
};

TEST_F(AdsTest, EachOutcomeGivesItsEventSequence) {
  struct Case {
    const char* name;
    Outcome outcome;
    bool closeWhenDone;
    Events expect;
    bool showsFullScreen;
  };
  const Case cases[] = {
      {"watched to the end",
       Outcome::Fill,
       true,
       {"loaded", "opening", "earned 1 Reward", "closed"},
       true},
      {"closed early", Outcome::ClosedEarly, true, {"loaded", "opening", "closed"}, true},
      {"no fill",
       Outcome::FailToLoad,
       true,
       {"failedToLoad: No fill", "failedToShow: The ad is not ready"},
       false},
      {"cannot show",
       Outcome::FailToShow,
       true,
       {"loaded", "failedToShow: The ad could not be shown"},
       false},
  };
  for (const Case& c : cases) {
    events.clear();
    // Set before the ad is created, so the load and the show in this round both follow this row's
    // outcome.
    house.configure({c.outcome, 5, c.closeWhenDone, {"Reward", 1}});
    auto ad = rewarded();
    ad->load(AdRequest{});
    frames(1);
    // Called even when the load failed: this call is what adds "failedToShow: The ad is not ready"
    // in the no-fill row.
    ad->show();
    EXPECT_FALSE(ad->isLoaded()) << c.name;
    EXPECT_EQ(house.showingFullScreen(), c.showsFullScreen) << c.name;
    frames(7);
    EXPECT_EQ(events, c.expect) << c.name;
    EXPECT_FALSE(house.showingFullScreen()) << c.name;
    EXPECT_FALSE(ad->isLoaded()) << c.name;
  }
}

TEST_F(AdsTest, EventsArriveOnlyWhenTheQueueIsDrained) {
  auto ad = rewarded();
  ad->load(AdRequest{});
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(ad->isLoaded());  // not before its loaded event
  EXPECT_EQ(house.queuedEvents(), 1u);
  // A step of zero seconds delivers what is queued without letting time pass.
  house.advance(0);
  EXPECT_EQ(events, Events{"loaded"});
  EXPECT_TRUE(ad->isLoaded());

  // A handler's own requests are answered at the next drain, not during this one.
  std::shared_ptr<RewardedAd> next;
  ad->earnedReward.subscribe([&](const Reward&) {
    next = rewarded();
    next->load(AdRequest{});
  });
  ad->show();
  // Five seconds finish the countdown and close() ends the advert, but neither the reward nor the
  // closing is heard until the next frame, and then in that order.
  frames(5);
  house.close();
  EXPECT_EQ(events, (Events{"loaded", "opening"}));
  frames(1);
  EXPECT_EQ(events, (Events{"loaded", "opening", "earned 1 Reward", "closed"}));
  ASSERT_TRUE(next);
  EXPECT_FALSE(next->isLoaded());
  frames(1);
  EXPECT_TRUE(next->isLoaded());
  EXPECT_EQ(events.back(), "loaded");
}

TEST_F(AdsTest, TheRewardNeedsTheWholeCountdownInRealTime) {
  auto ad = rewarded();
  ad->load(AdRequest{});
  frames(1);
  ad->show();
  world.time().setTimeScale(0);  // the game is paused under the advert
  // The default countdown is five seconds: four frames leave 5 - 4 = 1, and the fifth reaches 0
  // and readies the reward. It falls at time scale 0, so it counts unscaled frame time.
  frames(4);
  HouseAdScene scene;
  house.describe({1280, 720}, scene);
  EXPECT_TRUE(scene.fullScreen);
  EXPECT_EQ(scene.secondsLeft, 1);
  EXPECT_FALSE(scene.rewardReady);
  EXPECT_EQ(scene.message, "Reward in 1 s");
  frames(1);
  house.describe({1280, 720}, scene);
  EXPECT_TRUE(scene.rewardReady);
  EXPECT_EQ(scene.secondsLeft, 0);
  frames(30);  // waits for the player to close it
  EXPECT_TRUE(house.showingFullScreen());
  house.close();
  frames(1);
  EXPECT_EQ(events, (Events{"loaded", "opening", "earned 1 Reward", "closed"}));
}

TEST_F(AdsTest, APressOnTheCloseControlClosesAndThePressIsTheAdverts) {
  input.setScreenSize({800, 600});
  auto ad = rewarded();
  ad->load(AdRequest{});
  frames(1);
  ad->show();
  frames(1);
  EXPECT_TRUE(ads.capturesPointers());
  const HouseAdScene::Box close = HouseAdNetwork::closeButtonBox({800, 600});
  // The middle of the screen is (400, 300) and y grows upwards, so a box whose lower corner
  // exceeds both is in the top-right quarter.
  EXPECT_GT(close.min.x, 400);  // top-right
  EXPECT_GT(close.min.y, 300);

  input.addPointer({PointerSample::Down, 0, {400, 300}});  // elsewhere: swallowed, no effect
  input.addPointer({PointerSample::Up, 0, {400, 300}});
  frames(1);
  EXPECT_TRUE(ads.capturesPointers());
  EXPECT_TRUE(house.showingFullScreen());

  const Vec2 centre{(close.min.x + close.max.x) / 2, (close.min.y + close.max.y) / 2};
  input.addPointer({PointerSample::Down, 1, centre});
  // The press is handled before the queue is drained, so the closed event arrives within this same
  // frame, unlike after a close() made between frames.
  frames(1);
  EXPECT_TRUE(ads.capturesPointers());  // this frame's pointers still belonged to the advert
  EXPECT_FALSE(house.showingFullScreen());
  EXPECT_EQ(events, (Events{"loaded", "opening", "closed"}));  // 3 s in: no reward
  frames(1);
  EXPECT_FALSE(ads.capturesPointers());
}

TEST_F(AdsTest, BannersShowOnceLoadedUntilHiddenOrDestroyed) {
  HouseAdScene scene;
  house.setCopy({"Title", "Words of the game"});
  auto banner = ads.network().createBanner("house-banner", AdSize::SmartBanner, AdPosition::Top);
  banner->load(AdRequest{});
  // describe() replaces what the scene held: one object is reused throughout, and banners from
  // earlier calls must not add up in it.
  house.describe({1280, 720}, scene);
  EXPECT_TRUE(scene.banners.empty());
  frames(1);
  house.describe({1280, 720}, scene);
  ASSERT_EQ(scene.banners.size(), 1u);
  EXPECT_EQ(scene.banners[0].box.max.y, 720);  // a strip across the top
  EXPECT_EQ(scene.banners[0].box.min.x, 0);
  EXPECT_EQ(scene.banners[0].box.max.x, 1280);
  EXPECT_LT(scene.banners[0].box.min.y, 720);
  EXPECT_EQ(scene.banners[0].text, "Words of the game");

  // hide() and show() take effect without a frame or a new load, whereas load() needs the queue
  // drained first.
  banner->hide();
  house.describe({1280, 720}, scene);
  EXPECT_TRUE(scene.banners.empty());
  banner->show();
  house.describe({1280, 720}, scene);
  EXPECT_EQ(scene.banners.size(), 1u);

  banner.reset();  // dropping the handle does not remove it
  auto second = ads.network().createBanner("house-banner", AdSize::SmartBanner, AdPosition::Top);
  second->load(AdRequest{});
  frames(1);
  house.describe({1280, 720}, scene);
  EXPECT_EQ(scene.banners.size(), 2u);
  second->destroy();
  frames(1);
  house.describe({1280, 720}, scene);
  EXPECT_EQ(scene.banners.size(), 1u);

  // The new outcome applies to later loads; a banner already filled stays, so the count of 1 below
  // is the first banner and not the unfilled one.
  house.configure({Outcome::FailToLoad});
  auto unfilled = ads.network().createBanner("house-banner", AdSize::SmartBanner, AdPosition::Top);
  unfilled->load(AdRequest{});
  frames(1);
  house.describe({1280, 720}, scene);
  EXPECT_EQ(scene.banners.size(), 1u);
}

TEST_F(AdsTest, HandlersOfDestroyedOwnersAreSkipped) {
  SceneObject& owner = world.create("owner");
  auto& c = owner.add<Owner>();
  auto ad = ads.network().createRewarded("house-rewarded");
  int calls = 0;
  ad->loaded.subscribe(c, [&] { ++calls; });
  ad->load(AdRequest{});
  frames(1);
  EXPECT_EQ(calls, 1);
  world.destroy(owner);
  frames(1);
  ad->load(AdRequest{});
  frames(1);
  // The loaded state shows that the second event was delivered, so calls staying at 1 means the
  // handler was skipped, not that nothing happened.
  EXPECT_TRUE(ad->isLoaded());
  EXPECT_EQ(calls, 1);
}

TEST_F(AdsTest, AnEmptyUnitIdNeverFills) {
  auto ad = rewarded("");
  ad->load(AdRequest{});
  frames(1);
  EXPECT_EQ(events, Events{"failedToLoad: Invalid ad unit id"});
}

}  // namespace
