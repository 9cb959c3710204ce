/*
 * Plays a level's completion from the request to the scene change and checks the stars, the
 * diamonds, the stored record and the windows on the way. A test builds a CompletionWorld, runs
 * one frame so that the player spawns, and calls completeWith, which sets the score and the
 * request flag and runs frames until the window opens. After that it leaves through a button
 * operation or raises a reward flag, and compares the balance, which starts at 10, with the texts
 * shown. Scene loads are only recorded, so the world stays readable after leaving.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "engine/platform/ads.h"
#include "engine/platform/house_ads.h"
#include "game/menus/counted_score.h"
#include "game/play/completion_fixture.h"

using eng::Vec3;
using testplay::CompletionWorld;

namespace {

// The label text of a credit; a deduction carries its own minus sign, as the "-5" of the paid
// restart does.
std::string plus(int n) { return "+" + std::to_string(n); }

// Below 0.4 gives one star, 0.4 up to and including 0.9 gives two, and anything above gives three.
// The nextafter values are the closest floats on the far side of each bound. The earlier count
// matters only for NaN, which fails every comparison: 0.5 turns a count of 3 into 2, while NaN
// leaves 2 at 2.
TEST(Stars, BoundsAreSinglePrecisionAndNaNKeepsTheCount) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float ratio;
    int before, stars;
  } cases[] = {
      {0, 0, 1},    {std::nextafter(0.4f, 0.0f), 0, 1},
      {0.4f, 0, 2}, {0.5f, 3, 2},
      {0.9f, 0, 2}, {std::nextafter(0.9f, 1.0f), 0, 3},
      {1, 0, 3},    {inf, 0, 3},
      {nan, 0, 0},  {nan, 2, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(game::starsForRatio(c.ratio, c.before), c.stars) << c.ratio << " " << c.before;
}

TEST(Stars, TheWindowDividesTheCountedScoreByTheMaximumInSinglePrecision) {
  // 1000 / 2500 and 2250 / 2500 round to the single-precision 0.4 and 0.9: two stars each.
  for (auto [shown, stars] : {std::pair{999, 1}, {1000, 2}, {2250, 2}, {2251, 3}}) {
    // Five creatures make a maximum of 5 * 5 * 100 = 2500, so 999 is a ratio of 0.3996 and 2251
    // one of 0.9004, each just past a bound.
    CompletionWorld w(5);
    w.start();
    w.completeWith(2500);
    // scoreCount is the value counted towards and scoreFloat the value displayed. With both equal
    // there is no gap to close, so the ratio stays at the chosen score.
    w.gm->scoreCount = shown;  // counting then holds the display where it is
    w.gm->scoreFloat = static_cast<float>(shown);
    w.frames(2);
    EXPECT_EQ(w.gm->starsCount, stars) << shown;
  }
  // A level without creatures: 0 over 0 changes nothing.
  CompletionWorld empty(0);
  empty.start();
  // The count of 2 can only survive if the NaN from 0 / 0 is passed over; a ratio of zero would
  // set it to 1.
  empty.gm->starsCount = 2;
  empty.completeWith(0);
  empty.frames(5);
  EXPECT_EQ(empty.gm->starsCount, 2);
}

TEST(Completion, HandlingHidesThePortalCopiesTheScoreAndOpensTheWindowHalfASecondLater) {
  CompletionWorld w(3);
  w.setRecord(1);
  w.start();
  w.frames(3);
  // Score and flag are set by hand here because completeWith runs on until the window is open and
  // would skip the states in between.
  w.roster->score = 900;
  w.gm->levelComplete = true;
  w.frames(1);
  EXPECT_FALSE(w.gm->levelComplete);
  EXPECT_TRUE(w.portal->hide);
  EXPECT_EQ(w.gm->scoreCount, 900);
  EXPECT_TRUE(w.gm->replayOfLevel()) << "the level had a record";
  // 24 frames of 0.02 s are 0.48 s after the handling; the next one completes the half second.
  w.frames(24);
  EXPECT_FALSE(w.win->activeSelf());
  w.frames(1);
  ASSERT_TRUE(w.win->activeSelf());
  EXPECT_EQ(w.gm->mult, w.multRandom->mult);
  EXPECT_TRUE(w.gm->mult == 2 || w.gm->mult == 4);
}

TEST(Completion, NothingIsHandledBeforeThePlayerSpawns) {
  CompletionWorld w(3);
  w.gm->levelComplete = true;
  w.diamondsPlus->setLocalPosition({30, 0, 5});
  // With a 0.01 s step the 0.005 s frame below is too short to hold a step, and the 0.01 s frame
  // after it brings the total past one.
  w.world.time().setFixedStep(0.01);
  // Frames with no step run only the per-frame hooks; the spawn comes in the first late hook.
  w.world.frame(0.005f);
  EXPECT_TRUE(w.gm->levelComplete);
  EXPECT_EQ(w.diamondsPlus->localPosition(), (Vec3{30, 0, 5}));
  EXPECT_EQ(w.multMask->sizeDelta().x, 0);
  w.world.frame(0.01f);
  EXPECT_FALSE(w.gm->levelComplete);
}

// The multiplier is either 2 or 4, so with one seed a second draw could repeat the first by luck.
// Going through many seeds makes a redraw show up.
TEST(Completion, ASecondShowLCKeepsTheMultiplier) {
  // Whatever the seed, the multiplier drawn as the window opened stays.
  for (std::uint64_t seed = 1; seed <= 24; ++seed) {
    CompletionWorld w(3);
    w.world.random().reseed(seed);
    w.start();
    w.completeWith(900);
    const int drawn = w.gm->mult;
    w.gm->levelComplete = true;  // a late request: another ShowLC falls due
    // 30 frames are 0.6 s, long enough for the second delayed ShowLC to run; the direct call after
    // it covers a third.
    w.frames(30);
    w.gm->ShowLC();
    EXPECT_EQ(w.gm->mult, drawn) << seed;
    EXPECT_EQ(w.multRandom->mult, drawn) << seed;
  }
}

TEST(RewardWidgets, LabelAndMaskApproachTheirPlacesEveryStepAndMoveBackOnceCredited) {
  CompletionWorld w(3);
  w.start();
  const float dt = 0.02f;
  // Read after the first frame, as the label and the mask are already moving by then, well before
  // any window opens.
  Vec3 p = w.diamondsPlus->localPosition();
  float width = w.multMask->size().x;
  w.frames(1);
  // The expected values repeat the same approach calls with the same rates, 20 for the label and
  // 15 for the mask, so they can be compared for exact equality.
  p = eng::approach(p, {30, 122, 0}, dt, 20);
  width = eng::approach(width, 600, dt, 15);
  EXPECT_EQ(w.diamondsPlus->localPosition(), p) << "moves before the window opens";
  EXPECT_EQ(w.multMask->sizeDelta().x, width);
  EXPECT_EQ(w.multMask->sizeDelta().y, 140) << "the height stays";
  w.frames(300);
  EXPECT_NEAR(w.diamondsPlus->localPosition().y, 122, 1e-3);
  EXPECT_NEAR(w.multMask->size().x, 600, 1e-3);

  w.completeWith(900);
  w.gm->rewardMult = true;  // the multiplier credit withdraws the offer
  w.frames(1);
  EXPECT_TRUE(w.gm->multiplierWithdrawn());
  // 300 frames are 6 s, ample for both to settle: the label drops from height 122 to 50 and the
  // mask closes from width 600 to 0.
  w.frames(300);
  EXPECT_NEAR(w.diamondsPlus->localPosition().y, 50, 1e-3);
  EXPECT_EQ(w.diamondsPlus->localPosition().x, 30);
  EXPECT_NEAR(w.multMask->size().x, 0, 1e-3);
}

// The amounts of one completion: shown before any credit, credited on leaving, credited by the
// multiplier advert and shown from the next physics step on.
struct RewardRow {
  const char* what;
  int record;  // 0: none
  int score;   // of maxScore 2500
  // The amounts come before the multiplier: an advertBase of 7 with a multiplier of 4 credits 28
  // and takes the balance from 10 to 38.
  int shown, leaving, advertBase, shownAfterAdvert;
};
// A first completion pays 5 plus the score bonus b, so 2500 points give 5 + 2 = 7. A replay has no
// bonus even at full score, and in these rows pays 4 minus the stored stars.
const RewardRow kRewardRows[] = {
    {"first completion, b = 2", 0, 2500, 7, 7, 7, 7},
    {"first completion, b = 0", 0, 900, 5, 5, 5, 5},
    // A replay pays what the window shows, the record reward; the advert multiplies it.
    {"replay of a 1-star record", 1, 2500, 3, 3, 3, 3},
    {"replay of a 2-star record", 2, 2500, 2, 2, 2, 2},
    {"replay of a 3-star record", 3, 2500, 1, 1, 1, 1},
};

TEST(Rewards, TheTableOfAmountsShownAndCredited) {
  for (const RewardRow& r : kRewardRows) {
    {
      // Each row needs two worlds because a completion is credited once: after leaving, the advert
      // would have nothing left to pay, and the other way round.
      CompletionWorld w(5);
      if (r.record) w.setRecord(r.record);
      w.start();
      w.completeWith(r.score);
      w.frames(3);
      EXPECT_EQ(w.addedTxt->text, plus(r.shown)) << r.what;
      w.gm->NextLev();
      EXPECT_EQ(w.data->diamonds, 10 + r.leaving) << r.what;
      EXPECT_EQ(w.floatingText(), plus(r.leaving)) << r.what;
      EXPECT_EQ(w.addedWidget->curCol, w.addedWidget->plusCol) << r.what;
    }
    {
      CompletionWorld w(5);
      if (r.record) w.setRecord(r.record);
      w.start();
      w.completeWith(r.score);
      w.frames(3);
      // The multiplier was drawn at random when the window opened, so the expected amounts are
      // worked out from whatever came up.
      const int mult = w.gm->mult;
      w.gm->rewardMult = true;  // the multiplier advert was watched
      w.frames(1);
      EXPECT_EQ(w.data->diamonds, 10 + mult * r.advertBase) << r.what;
      EXPECT_FALSE(w.gm->rewardMult);
      EXPECT_TRUE(w.gm->rewardCredited());
      EXPECT_TRUE(w.added->activeSelf());
      EXPECT_EQ(w.floatingText(), plus(mult * r.advertBase)) << r.what;
      EXPECT_EQ(w.addedTxt->text, plus(mult * r.advertBase)) << r.what << ": in that frame";
      // The label is written in the crediting frame and again from the next step, so both are
      // checked; a second multiplication would show here.
      w.frames(1);
      EXPECT_EQ(w.addedTxt->text, plus(mult * r.shownAfterAdvert)) << r.what << ": from the step";
      w.gm->NextLev();
      EXPECT_EQ(w.data->diamonds, 10 + mult * r.advertBase) << r.what << ": leaving adds nothing";
    }
  }
}

TEST(Rewards, ReplayOfAOneStarLevelWithTheDoublerCreditsAndShowsSix) {
  CompletionWorld w(5);
  w.setRecord(1);
  w.start();
  w.completeWith(2500);
  // Overrides the random draw. The value holds because the multiplier is drawn only as the window
  // opens.
  w.gm->mult = 2;
  w.frames(2);
  EXPECT_EQ(w.addedTxt->text, "+3");
  EXPECT_EQ(w.multTxt->text, "x2");
  EXPECT_EQ(w.multFill->color, eng::toColor(w.gm->colx2));
  w.gm->rewardMult = true;
  w.frames(1);
  // The record reward of 3 is doubled to 6 and added to the starting 10.
  EXPECT_EQ(w.data->diamonds, 16);
  EXPECT_EQ(w.addedTxt->text, "+6");
  EXPECT_EQ(w.floatingText(), "+6");
  w.frames(1);
  EXPECT_EQ(w.addedTxt->text, "+6");
  // After the credit a new multiplier still changes its own text and colour.
  w.gm->mult = 4;
  w.frames(1);
  EXPECT_EQ(w.multTxt->text, "x4");
  EXPECT_EQ(w.multFill->color, eng::toColor(w.gm->colx4));
}

TEST(Rewards, FirstCompletionWithTheDoublerCreditsFourteen) {
  CompletionWorld w(5);
  w.start();
  w.completeWith(2500);
  w.gm->mult = 2;
  w.frames(2);
  EXPECT_EQ(w.addedTxt->text, "+7");
  EXPECT_EQ(w.gm->scoreBonus(), 2);
  w.gm->rewardMult = true;
  w.frames(2);
  // (5 + 2) * 2 = 14 on top of the starting 10; the bonus is doubled along with the base.
  EXPECT_EQ(w.data->diamonds, 24);
  EXPECT_EQ(w.addedTxt->text, "+14");
}

TEST(Counting, TheFactorIsTheGameClockOver2000Seconds) {
  CompletionWorld w(5);
  w.world.time().setFixedStep(1.0 / 3);  // long frames, one step each
  w.start();
  while (w.world.time().clock() < 1000) w.world.frame(1.0f / 3);
  // The frame length has to be passed on, or the wait for the window would run at 0.02 s instead
  // of one step per frame.
  w.completeWith(2500, 1.0f / 3);
  float expected = w.gm->scoreFloat;
  for (int i = 0; i < 5; ++i) {
    w.world.frame(1.0f / 3);
    // The clock is read after the frame because the count uses the time that frame has reached.
    // Around 1000 s the factor is about 0.5, so each frame closes half of the remaining gap and
    // five frames still end short of 2500.
    const float t = w.world.time().clock();
    expected = expected + (2500.0f - expected) * eng::clamp01(t / 2000);
    EXPECT_EQ(w.gm->scoreFloat, expected) << "T = " << t;
  }
  EXPECT_LT(w.gm->scoreFloat, 2500);

  // Past 2000 s of game time one frame lands on the final score.
  CompletionWorld late(5);
  late.world.time().setFixedStep(1.0 / 3);
  late.start();
  while (late.world.time().clock() < 2000.5) late.world.frame(1.0f / 3);
  late.completeWith(2500, 1.0f / 3);
  // At 2000 s the factor reaches its cap of 1. The score is already final when completeWith
  // returns, so the count ran in the very frame that opened the window.
  EXPECT_EQ(late.gm->scoreFloat, 2500);
}

TEST(Counting, StarsClimbAsTheDisplayedScoreCounts) {
  CompletionWorld w(5);
  w.world.time().setFixedStep(1.0 / 3);
  w.start();
  while (w.world.time().clock() < 40) w.world.frame(1.0f / 3);
  w.completeWith(2500, 1.0f / 3);
  std::vector<int> seen;
  // From 40 s on the factor is about 40 / 2000 = 0.02 per frame and slowly grows. That is slow
  // enough to show each star count and fast enough to finish well within 400 frames.
  for (int i = 0; i < 400 && w.gm->starsCount < 3; ++i) {
    w.world.frame(1.0f / 3);
    // Only changes are noted, so the list holds the order of the counts and not their duration.
    if (seen.empty() || seen.back() != w.gm->starsCount) seen.push_back(w.gm->starsCount);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST(Counting, TheWindowShowsTheCountedScoreToTheNearestPoint) {
  CompletionWorld w(3);
  eng::SceneObject& o = w.world.createDeferred("ScoreValue");
  eng::Text& text = o.add<eng::Text>();
  o.add<game::CountedScore>();
  w.world.activateTree(o);
  w.start();
  // The window stays shut here, so nothing but the test moves the count.
  for (float shown : {12.4f, 12.5f, std::nextafter(900.0f, 0.0f)}) {
    w.gm->scoreFloat = shown;
    w.frames(1);
    // lround takes halves away from zero: 12.4 shows 12 and 12.5 shows 13. Cutting off the
    // fraction would turn the last value into 899.
    EXPECT_EQ(text.text, std::to_string(std::lround(shown))) << shown;
  }
  EXPECT_EQ(text.text, "900") << "a hair short of the final score shows it";
}

TEST(Records, RaisedWithTheFinalScoresStarsAndNeverLowered) {
  struct Case {
    int stored;  // 0: none
    int score;   // of 2500
    int after;
  } cases[] = {{0, 2500, 3}, {0, 900, 1}, {0, 1000, 2}, {1, 2500, 3},
               {3, 900, 3},  {2, 900, 2}, {2, 2300, 3}};
  // 900 of 2500 is 0.36 and one star, 1000 is 0.4 and two, 2300 is 0.92 and three. The record ends
  // as the larger of that and the stored count.
  for (const Case& c : cases) {
    CompletionWorld w(5);
    if (c.stored) w.setRecord(c.stored);
    w.start();
    w.completeWith(c.score);
    w.frames(1);
    // Left at once: the display has barely started counting and shows 1 star.
    EXPECT_EQ(w.gm->starsCount, 1);
    w.gm->NextLev();
    // The record is looked up by the manager's level number, so it is still the one of the level
    // just played although NextLev has moved the saved number on.
    EXPECT_EQ(w.record(), c.after) << c.stored << " " << c.score;
    EXPECT_EQ(w.gm->starsCount, 1) << "the display keeps its own count";
  }
}

TEST(Leaving, NextLevAdvancesAndReloadsThePlayScene) {
  CompletionWorld w(3, 0, 3);
  w.start();
  w.completeWith(900);
  w.gm->NextLev();
  EXPECT_EQ(w.data->curLev, 1);
  EXPECT_TRUE(w.hasRecord());
  // 900 points are the full score for three creatures, yet the credit is the plain 5: the bonus
  // goes by the points and not by their share of the maximum.
  EXPECT_EQ(w.data->diamonds, 15);
  w.gm->NextLev();  // a second press in the same frame credits nothing more
  EXPECT_EQ(w.data->diamonds, 15);
  w.frames(1);
  // Stops the test here when nothing was loaded, as the next line indexes the list.
  ASSERT_FALSE(w.loads.empty());
  EXPECT_EQ(w.loads[0], "GamePlay");
}

TEST(Leaving, LevCompleteMenuAdvancesAndGoesToTheMenu) {
  CompletionWorld w(3, 1, 3);
  w.start();
  w.completeWith(900);
  w.gm->LevCompleteMenu();
  EXPECT_EQ(w.data->curLev, 2);
  EXPECT_EQ(w.record(), 3);
  EXPECT_EQ(w.data->diamonds, 15);
  w.frames(1);
  EXPECT_EQ(w.loads, (std::vector<std::string>{"Menu"}));
}

TEST(Leaving, PastTheLastLevelBothGoToTheMenuAndTheLevelNumberStays) {
  for (bool next : {true, false}) {
    // Level numbers start at 0, so 2 is the last of 3. Record and credit must still be written
    // when there is no level to advance to.
    CompletionWorld w(3, 2, 3);
    w.start();
    w.completeWith(900);
    if (next)
      w.gm->NextLev();
    else
      w.gm->LevCompleteMenu();
    EXPECT_EQ(w.data->curLev, 2) << next;
    EXPECT_EQ(w.record(), 3) << next;
    EXPECT_EQ(w.data->diamonds, 15) << next;
    w.frames(1);
    EXPECT_EQ(w.loads, (std::vector<std::string>{"Menu"})) << next;
  }
}

TEST(Leaving, MenuAfterTheWindowOpenedCreditsOnceAndWritesNoRecord) {
  CompletionWorld w(5);
  w.start();
  w.completeWith(2500);
  w.frames(2);
  // Time is stopped as in a pause, and Menu has to set it running again before the scene changes.
  w.world.time().setTimeScale(0);
  w.gm->Menu();
  w.gm->Menu();
  EXPECT_EQ(w.data->diamonds, 17);
  EXPECT_EQ(w.floatingText(), "+7");
  // Going to the menu pays the 7 diamonds but, unlike NextLev and LevCompleteMenu, leaves record
  // and level number as they were.
  EXPECT_FALSE(w.hasRecord());
  EXPECT_EQ(w.data->curLev, 0);
  EXPECT_EQ(w.world.time().timeScale(), 1);
  w.frames(1);
  EXPECT_EQ(w.loads, (std::vector<std::string>{"Menu"}));
}

TEST(Leaving, MenuBeforeTheWindowOpensCreditsNothing) {
  // From the reload window after a hit, and while the completion is still on its way.
  for (bool completing : {false, true}) {
    CompletionWorld w(5);
    w.start();
    if (completing) {
      w.roster->score = 2500;
      w.gm->levelComplete = true;
      // Three frames are 0.06 s, so the request has been handled but the window is still waiting
      // for its half second.
      w.frames(3);
      ASSERT_FALSE(w.win->activeSelf());
    } else {
      w.reload->setActive(true);
      w.world.time().setTimeScale(0);
      w.frames(2);
    }
    w.gm->Menu();
    EXPECT_EQ(w.data->diamonds, 10) << completing;
    EXPECT_FALSE(w.added->activeSelf()) << completing;
    EXPECT_FALSE(w.hasRecord()) << completing;
    EXPECT_EQ(w.world.time().timeScale(), 1) << completing;
    w.frames(1);
    EXPECT_EQ(w.loads, (std::vector<std::string>{"Menu"})) << completing;
  }
}

TEST(ReloadWindow, ControlsByTheBalance) {
  CompletionWorld w(3);
  w.start();
  w.reload->setActive(true);
  w.world.time().setTimeScale(0);
  // The bound is 5 inclusive, the price of the paid restart. From there on the paid control shows
  // and the advert control moves down to make room; below it the advert control takes the middle.
  for (auto [diamonds, paid] : {std::pair{4, false}, {5, true}, {0, false}, {120, true}}) {
    w.data->diamonds = diamonds;
    // With the time scale at 0 the controls still have to follow the balance, so their update
    // cannot depend on game time passing.
    w.frames(1);
    EXPECT_EQ(w.resart->activeSelf(), paid) << diamonds;
    const Vec3 place = paid ? Vec3{0, -254.5f, 0} : Vec3{0, 0, 0};
    EXPECT_EQ(w.resartForAds->localPosition(), place) << diamonds;
    EXPECT_EQ(w.world.time().timeScale(), 0) << "the pause step stays out of it";
  }
}

TEST(ReloadWindow, PaidRestartTakesFiveDiamondsAndReloads) {
  CompletionWorld w(3);
  w.start();
  w.reload->setActive(true);
  w.world.time().setTimeScale(0);
  w.frames(1);
  w.gm->ReloadScene();
  EXPECT_EQ(w.data->diamonds, 5);
  ASSERT_TRUE(w.added->activeSelf());
  EXPECT_EQ(w.floatingText(), "-5");
  EXPECT_EQ(w.addedWidget->curCol, w.addedWidget->minusCol);
  EXPECT_EQ(w.world.time().timeScale(), 1);
  w.frames(1);
  EXPECT_EQ(w.loads, (std::vector<std::string>{"GamePlay"}));
}

// An ad network whose advert pays the moment it is shown, inside WatchAd.
class InstantAd final : public eng::platform::RewardedAd {
 public:
  void load(const eng::platform::AdRequest&) override { loaded_ = true; }
  bool isLoaded() const override { return loaded_; }
  void show() override {
    // The advert counts as used before the reward is announced, so a listener that loads again
    // during the event keeps its new advert.
    loaded_ = false;
    earnedReward.fire({"Reward", 1});
  }

 private:
  bool loaded_ = false;
};
// Serves rewarded adverts only; there is no banner, and nothing needs time to pass, so advance has
// no work.
class InstantNetwork final : public eng::platform::AdNetwork {
 public:
  std::shared_ptr<eng::platform::BannerView> createBanner(const std::string&, eng::platform::AdSize,
                                                          eng::platform::AdPosition) override {
    return nullptr;
  }
  std::shared_ptr<eng::platform::RewardedAd> createRewarded(const std::string&) override {
    return std::make_shared<InstantAd>();
  }
  void advance(float) override {}
};

TEST(RewardRequests, WatchTheAdvertFirstThenSetTheFlag) {
  CompletionWorld w(3);
  eng::platform::Ads::install(w.world, std::make_unique<InstantNetwork>());
  w.start();
  // A reward paid inside WatchAd finds no request yet: the flag set after it waits.
  w.gm->RequestReward();
  EXPECT_EQ(w.data->diamonds, 10);
  EXPECT_TRUE(w.gm->requestReward);
  // The next advert serves the waiting request, and again not its own.
  w.gm->RequestRewardX2();
  // The 5 diamonds belong to the plain request left waiting from the first call, not to the
  // doubler just pressed.
  EXPECT_EQ(w.data->diamonds, 15);
  EXPECT_FALSE(w.gm->requestReward);
  EXPECT_FALSE(w.gm->rewardMult);
  EXPECT_TRUE(w.gm->requestRewardX2);
  w.gm->RequestRewardX2();
  EXPECT_TRUE(w.gm->rewardMult);
  EXPECT_TRUE(w.gm->requestRewardX2) << "set again after its own advert";
}

TEST(RewardRequests, TheHouseAdvertUnlocksTheMultiplier) {
  CompletionWorld w(5);
  auto& ads = eng::platform::Ads::install(w.world);
  ads.house()->configure({eng::platform::HouseAdConfig::Outcome::Fill, 0, true, {"x", 1}});
  w.start();
  w.frames(2);  // the advert loads
  w.completeWith(2500);
  const int mult = w.gm->mult;
  w.gm->RequestRewardX2();
  // The flag is still up because this advert pays some frames after the call, unlike InstantAd, so
  // the reward finds its own request.
  EXPECT_TRUE(w.gm->requestRewardX2);
  w.frames(3);
  EXPECT_FALSE(w.gm->requestRewardX2);
  // 7 is the first-completion amount for 2500 points, multiplied once; NextLev afterwards adds
  // nothing.
  EXPECT_EQ(w.data->diamonds, 10 + mult * 7);
  EXPECT_TRUE(w.gm->multiplierWithdrawn());
  w.gm->NextLev();
  EXPECT_EQ(w.data->diamonds, 10 + mult * 7);
}

}  // namespace
