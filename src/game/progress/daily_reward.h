#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/ui/widgets.h"

namespace game {

// The daily reward window: opens on the first visit of a new day, shows the day of a five-day
// streak and its reward, and credits it on claim. Shown at scale 1, hidden at scale 0.
class DailyReward final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "DailyReward";
  static void describe(eng::TypeBuilder<DailyReward>& t);

  int curDate = 0;
  eng::Ref<eng::SceneObject> day1, day2, day3, day4, day5;
  eng::Ref<eng::Text> reward;
  eng::Ref<eng::Text> diamonds;
  eng::Ref<eng::SceneObject> diamondsAdded;
  int rewardInt = 0;
  eng::Ref<eng::SceneObject> claim;
  bool hideClaimBtn = false;
  bool hideWin = false;
  eng::Ref<eng::SceneObject> rewardClaimed;

  void onFirstFrame() override;
  void onStep() override;
  void ClaimReward();
  void Claim() { hideWin = true; }

 private:
  void showDay();
  void setClaimPulsing(bool on);
};

}  // namespace game
