// What each component type of this folder says about itself: its authored fields and
// operations. The field codecs are heavy to compile, so these files alone include them.
#include "engine/core/reflect.h"
#include "game/progress/daily_reward.h"
#include "game/progress/save_data.h"

namespace game {

void DailyReward::describe(eng::TypeBuilder<DailyReward>& t) {
  t.field("curDate", &DailyReward::curDate)
      .field("day1", &DailyReward::day1)
      .field("day2", &DailyReward::day2)
      .field("day3", &DailyReward::day3)
      .field("day4", &DailyReward::day4)
      .field("day5", &DailyReward::day5)
      .field("reward", &DailyReward::reward)
      .field("diamonds", &DailyReward::diamonds)
      .field("diamondsAdded", &DailyReward::diamondsAdded)
      .field("rewardInt", &DailyReward::rewardInt)
      .field("claim", &DailyReward::claim)
      .field("hideClaimBtn", &DailyReward::hideClaimBtn)
      .field("hideWin", &DailyReward::hideWin)
      .field("rewardClaimed", &DailyReward::rewardClaimed)
      .op("ClaimReward", &DailyReward::ClaimReward)
      .op("Claim", &DailyReward::Claim);
}

void SaveData::describe(eng::TypeBuilder<SaveData>& t) {
  t.field("curLev", &SaveData::curLev)
      .field("musicVol", &SaveData::musicVol)
      .field("sfxVol", &SaveData::sfxVol)
      .field("curDate", &SaveData::curDate)
      .field("lastCheckDate", &SaveData::lastCheckDate)
      .field("dailyStreak", &SaveData::dailyStreak)
      .field("diamonds", &SaveData::diamonds);
}

}  // namespace game
