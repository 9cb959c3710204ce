#include "game/progress/daily_reward.h"

#include "engine/core/date.h"
#include "engine/core/world.h"
#include "engine/platform/clock.h"
#include "game/progress/save_data.h"
#include "game/props/decor.h"

namespace game {

static void setPulsing(eng::SceneObject* o, bool on) {
  if (PulsingScale* p = eng::findOn<PulsingScale>(o)) p->setEnabled(on);
}

void DailyReward::setClaimPulsing(bool on) { setPulsing(claim.get(), on); }

void DailyReward::onFirstFrame() {
  SaveData* data = SaveData::of(world());
  if (!data) return;  // no game data in this scene: nothing to check against
  const std::string today = eng::platform::Clock::of(world()).localDate();
  eng::SceneObject& win = object();
  if (data->curDate.empty()) {
    // The first daily check ever: the streak is shown as loaded.
    data->curDate = today;
    data->lastCheckDate = today;
    setClaimPulsing(true);
    if (eng::Text* t = diamonds.get()) t->text = std::to_string(data->diamonds);
    curDate = eng::date::number(today);
    win.setLocalScale({1, 1, 1});
    showDay();
    return;
  }
  setClaimPulsing(true);
  curDate = eng::date::number(today);
  const int previous = eng::date::number(data->curDate);
  if (data->lastCheckDate != today) {
    win.setLocalScale({1, 1, 1});
    // The calendar's next day, so a streak also runs on over month and year ends.
    if (eng::date::isDayAfter(curDate, previous)) {
      if (data->dailyStreak <= 4) data->dailyStreak += 1;
    } else {
      data->dailyStreak = 1;
    }
    showDay();
  } else {
    win.setLocalScale({0, 0, 0});
  }
  data->curDate = today;
  data->lastCheckDate = today;
}

void DailyReward::showDay() {
  const SaveData* data = SaveData::of(world());
  const int k = data ? data->dailyStreak : 0;
  eng::SceneObject* days[5] = {day1.get(), day2.get(), day3.get(), day4.get(), day5.get()};
  if (k >= 1 && k <= 5) {
    for (int i = 0; i < 5; ++i) {
      if (i == k - 1)
        setPulsing(days[i], true);
      else if (days[i])
        days[i]->setLocalScale({1, 1, 1});
    }
    rewardInt = 10 * k;
  }
  // .append: GCC 12 at -O3 warns falsely (-Wrestrict) on "text" + std::string.
  if (eng::Text* t = reward.get()) t->text = std::string("+").append(std::to_string(rewardInt));
}

void DailyReward::ClaimReward() {
  // One claim per window: a second press while the button shrinks away would pay twice.
  if (hideClaimBtn) return;
  if (eng::SceneObject* added = diamondsAdded.get()) {
    added->setActive(true);
    if (auto* t = added->find<eng::Text>())
      t->text = std::string("+").append(std::to_string(rewardInt));
  }
  if (SaveData* data = SaveData::of(world())) data->diamonds += rewardInt;
  invoke(&DailyReward::Claim, 1.5f);
  hideClaimBtn = true;
  setClaimPulsing(false);
}

void DailyReward::onStep() {
  const float dt = world().time().deltaTime();
  if (const SaveData* data = SaveData::of(world()))
    if (eng::Text* t = diamonds.get()) t->text = std::to_string(data->diamonds);
  if (hideClaimBtn) {
    if (eng::SceneObject* r = rewardClaimed.get()) {
      r->setActive(true);
      r->setLocalScale(eng::approach(r->localScale(), {1, 1, 1}, dt, 10));
    }
    if (eng::SceneObject* c = claim.get())
      c->setLocalScale(eng::approach(c->localScale(), {0, 0, 0}, dt, 10));
  }
  if (hideWin) object().setLocalScale(eng::approach(object().localScale(), {0, 0, 0}, dt, 10));
}

}  // namespace game
