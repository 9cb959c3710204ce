/*
 * Opens the daily reward window in a fresh world for each visit, with a chosen clock date, streak
 * and stored dates, and checks what one frame makes of them. The visit helper builds the window by
 * hand and wires its references; the tests then read the streak, dates, label and scales. The
 * streak ties the results together: it picks the day that pulses, gives the label ten diamonds per
 * day and sets what ClaimReward pays. A test that needs a second visit hands over the first one's
 * streak and dates itself.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/world.h"
#include "engine/platform/clock.h"
#include "engine/platform/data_dir.h"
#include "engine/ui/widgets.h"
#include "game/progress/daily_reward.h"
#include "game/progress/save_data.h"
#include "game/props/decor.h"

using namespace eng;
using game::DailyReward;
using game::SaveData;

namespace {

// The folder carries the name of the running test, so two tests of this fixture do not meet in one
// save folder.
struct Daily : ::testing::Test {
  std::string dir;
  Daily() {
    dir = (std::filesystem::temp_directory_path() /
           ("tumbix-daily-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name()))
              .string();
    // Clears what a run that ended before the destructor may have left behind.
    std::filesystem::remove_all(dir);
  }
  ~Daily() override { std::filesystem::remove_all(dir); }

  // One visit of the menu on `date`, with the game data as it stands.
  struct Visit {
    // Owns the objects that the pointers below refer to, so they are valid just as long as the
    // Visit.
    World world;
    SaveData* data = nullptr;
    DailyReward* win = nullptr;
    SceneObject* days[5] = {};
    SceneObject* claim = nullptr;
  };
  std::unique_ptr<Visit> visit(const std::string& date, int streak, const std::string& cur,
                               const std::string& last, int diamonds = 0) {
    auto v = std::make_unique<Visit>();
    platform::Clock::of(v->world).setDate(date);
    // Set before SaveData is added, because SaveData reads its file from this folder as it is
    // enabled.
    platform::Folders::of(v->world).setData(dir);
    auto& gd = v->world.create("GameData");
    v->data = &gd.add<SaveData>();
    // Assigned after the add, so the arguments win over values read from a save file.
    v->data->dailyStreak = streak;
    v->data->curDate = cur;
    v->data->lastCheckDate = last;
    v->data->diamonds = diamonds;
    auto& w = v->world.create("Daily");
    // The window starts at scale 0 and the days at 0.5, so a scale of 1 in the tests shows that
    // the window's code has set it.
    w.setLocalScale({0, 0, 0});
    for (int i = 0; i < 5; ++i) {
      v->days[i] = &v->world.create("day" + std::to_string(i + 1), &w);
      v->days[i]->setLocalScale({0.5f, 0.5f, 0.5f});
      v->days[i]->add<game::PulsingScale>().setEnabled(false);
    }
    v->claim = &v->world.create("claim", &w);
    v->claim->add<game::PulsingScale>().setEnabled(false);
    auto& rewardLabel = v->world.create("reward", &w).add<Text>();
    auto& added = v->world.create("added", &w);
    added.add<Text>();
    added.setActive(false);
    v->win = &w.add<DailyReward>();
    v->win->day1.reset(v->days[0]);
    v->win->day2.reset(v->days[1]);
    v->win->day3.reset(v->days[2]);
    v->win->day4.reset(v->days[3]);
    v->win->day5.reset(v->days[4]);
    v->win->reward.reset(&rewardLabel);
    v->win->claim.reset(v->claim);
    v->win->diamondsAdded.reset(&added);
    // The references were filled in after DailyReward was added, so its check of the date has to
    // do its work in this frame.
    v->world.frame(0.02f);
    return v;
  }
};

// Dates must be compared by calendar, not as numbers: 20261231 and 20270101 are neighbours
// although they differ by 8870. A next day adds one to the streak, up to 5; any other gap in the
// table, forwards or backwards, restarts it at 1.
TEST_F(Daily, StreakRules) {
  struct Case {
    const char* today;
    int streak;
    const char* prev;
    int expectStreak;
    bool shown;
    const char* label;
  } cases[] = {
      {"20261224", 2, "20261223", 3, true, "+30"},  // the next day continues the streak
      {"20261225", 2, "20261223", 1, true, "+10"},  // a skipped day starts again
      {"20270101", 4, "20261231", 5, true, "+50"},  // the calendar's next day, over a year end
      {"20261201", 3, "20261130", 4, true, "+40"},  // and over a month end
      {"20280229", 1, "20280228", 2, true, "+20"},  // leap day
      {"20280301", 2, "20280229", 3, true, "+30"},
      {"20270301", 2, "20270228", 3, true, "+30"},  // no 29 February in 2027
      {"20280301", 2, "20280228", 1, true, "+10"},  // 29 February 2028 was skipped
      {"20261224", 2, "20261124", 1, true, "+10"},  // a month later is no next day
      {"20261224", 5, "20261223", 5, true, "+50"},  // day 5 repeats
      {"20261220", 3, "20261223", 1, true, "+10"},  // clock set back
  };
  for (auto& c : cases) {
    auto v = visit(c.today, c.streak, c.prev, c.prev);
    EXPECT_EQ(v->data->dailyStreak, c.expectStreak) << c.today;
    EXPECT_EQ(v->win->object().localScale().x, c.shown ? 1.0f : 0.0f) << c.today;
    EXPECT_EQ(v->win->reward->text, c.label) << c.today;
    EXPECT_EQ(v->data->curDate, c.today);
    EXPECT_EQ(v->data->lastCheckDate, c.today);
    // A streak of 3 highlights days[2], the third day.
    const int k = c.expectStreak - 1;
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(v->days[i]->find<game::PulsingScale>()->enabled(), i == k) << c.today << " " << i;
      // The other days must have grown from 0.5 to 1. The highlighted day is left out, as its
      // scale belongs to the pulse.
      if (i != k) {
        EXPECT_EQ(v->days[i]->localScale(), (Vec3{1, 1, 1}));
      }
    }
  }
}

TEST_F(Daily, SecondVisitTheSameDayKeepsTheWindowShut) {
  auto first = visit("20261224", 2, "20261223", "20261223");
  EXPECT_EQ(first->data->dailyStreak, 3);
  // Copied out because the game data is destroyed together with the first visit's world.
  const int streak = first->data->dailyStreak;
  const std::string cur = first->data->curDate, last = first->data->lastCheckDate;
  first.reset();  // the next loading starts its own game data
  auto v = visit("20261224", streak, cur, last);
  EXPECT_EQ(v->data->dailyStreak, 3);  // the streak changes once a day
  EXPECT_EQ(v->win->object().localScale(), (Vec3{0, 0, 0}));
}

TEST_F(Daily, FirstCheckEverShowsTheStreakAsAuthored) {
  // With no earlier date there is nothing to continue or restart, so a streak of 0 stays 0, pays
  // nothing and leaves every day without a pulse, yet the window opens.
  auto v = visit("20261224", 0, "", "", 7);
  EXPECT_EQ(v->data->curDate, "20261224");
  EXPECT_EQ(v->data->dailyStreak, 0);
  EXPECT_EQ(v->win->reward->text, "+0");
  EXPECT_EQ(v->win->curDate, 20261224);
  EXPECT_EQ(v->win->object().localScale(), (Vec3{1, 1, 1}));
  for (auto* d : v->days) EXPECT_FALSE(d->find<game::PulsingScale>()->enabled());
}

TEST_F(Daily, ClaimPaysOnceAndClosesTheWindow) {
  // The visit raises the streak from 3 to 4, so the claim is worth 40 and the 5 diamonds become
  // 45.
  auto v = visit("20261224", 3, "20261223", "20261223", 5);
  EXPECT_TRUE(v->claim->find<game::PulsingScale>()->enabled());
  v->win->ClaimReward();
  v->win->ClaimReward();  // a second press while the button shrinks pays nothing more
  EXPECT_EQ(v->data->diamonds, 5 + 40);
  EXPECT_TRUE(v->win->diamondsAdded->activeSelf());
  EXPECT_EQ(v->win->diamondsAdded->find<Text>()->text, "+40");
  EXPECT_FALSE(v->claim->find<game::PulsingScale>()->enabled());
  for (int i = 0; i < 100; ++i) v->world.frame(0.02f);  // 2 s: Claim fell due, window shrinks
  EXPECT_TRUE(v->win->hideWin);
  EXPECT_LT(v->win->object().localScale().x, 0.01f);
  EXPECT_LT(v->claim->localScale().x, 0.01f);
}

}  // namespace
