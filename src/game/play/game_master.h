#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/ui/rect.h"
#include "engine/ui/widgets.h"

namespace game {

// Stars for a score ratio: above 0.9 three, 0.4 to 0.9 two, below 0.4 one. A ratio that is not
// a number (0 over 0) leaves `current` as it is.
int starsForRatio(float ratio, int current);

// The level controller on the hub object: resets the attempt when enabled, spawns the player
// into the level root in its first late step, runs the follow camera, the completion window
// and its rewards, the reload window, pause, music and the diamonds counter.
class GameMaster final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "GameMaster";
  static void describe(eng::TypeBuilder<GameMaster>& t);

  eng::TemplateRef playerPrefab;
  eng::Ref<eng::SceneObject> player;
  float smoothTime = 0.3f;
  bool xOnly = false;
  eng::Vec3 playerSpawnPos{0, 0, 0};
  eng::Ref<eng::SceneObject> curLevel;
  int minionsCount = 0;
  eng::Ref<eng::Text> diamondsText;
  eng::Ref<eng::SceneObject> reloadLevel;
  bool levelComplete = false;
  eng::Ref<eng::SceneObject> levelCompleteWin;
  eng::Ref<eng::SceneObject> resart;
  eng::Ref<eng::SceneObject> resartForAds;
  bool requestReward = false;
  bool requestRewardX2 = false;
  bool rewardMult = false;
  int mult = 1;
  eng::Ref<eng::Text> multTxt;
  eng::Ref<eng::Image> multFill;
  eng::ByteColor colx2;
  eng::ByteColor colx4;
  eng::Ref<eng::SceneObject> diamondsAdded;
  eng::Ref<eng::UiRect> multMask;
  eng::Ref<eng::Text> addedTxt;
  eng::Ref<eng::SceneObject> diamondsPlus;
  int scoreCount = 0;
  float scoreFloat = 0;
  int starsCount = 0;
  eng::Ref<eng::SceneObject> levelManager;
  int diamondsRewarded = 5;
  bool freeView = false;
  float maxPosUp = 0;
  float maxPosDown = 0;
  bool bonusAreaFreeView = false;
  bool pauseGame = false;
  eng::Ref<eng::SceneObject> pauseWin;
  bool fadeMusic = false;
  eng::Ref<eng::Slider> musicVol;
  eng::Ref<eng::Slider> sfxVol;

  // Plays the button click (hub child 10).
  void BtnSnd();
  // Asks the spawned player for a jump.
  void Jump();
  // Opens the level-complete window and takes the multiplier it drew.
  void ShowLC();
  // Leave the level: to the next one, or to the menu (with the level record), or to the menu
  // from any window (no record).
  void NextLev();
  void LevCompleteMenu();
  void Menu();
  // The paid restart of the reload window: 5 diamonds.
  void ReloadScene();
  // Rewarded adverts: 5 diamonds, or the multiplier of the level-complete window.
  void RequestReward();
  void RequestRewardX2();
  void PauseGame();
  void UnfadeMusic();
  // Press and release of the pause window's sliders.
  void MusicVolDown();
  void MusicVolUp();
  void SFXVolDown();
  void SFXVolUp();

  void onEnable() override;
  void onFrame() override;
  void onStep() override;
  void onLateFrame() override;

  bool playerSpawned() const { return spawnPlayer; }
  bool bonusAreaDownView() const { return bonusAreaDown; }
  eng::Vec3 cameraVelocity() const { return velocity; }
  bool rewardCredited() const { return addedDiamonds; }
  bool multiplierWithdrawn() const { return hideMult; }
  bool replayOfLevel() const { return secondPlay; }
  int scoreBonus() const { return bonusDiamond; }
  bool musicSliderHeld() const { return musicVolSlider; }
  bool sfxSliderHeld() const { return sfxVolSlider; }

 private:
  void reset();
  void spawn();
  void followCamera();
  float cameraTargetHeight(float localY, float worldY) const;

  void musicStep();
  void pauseStep();
  void reloadWindowStep();
  void countingStep();
  void rewardWidgetMotion();
  void rewardAndStars();
  void completion();

  void creditOnLeaving();
  void raiseLevelRecord();
  // Moves the game data on to the next level; false on the last level, which stays.
  bool advanceLevel();
  // The preference key of the level's record: a listed level's by its number, a made level's own.
  std::string recordKey() const;
  // Where leaving the level goes: the menu, or the editor a play-test was started from.
  const char* leavingScene();
  void showDiamondsAdded(const std::string& text, bool gain);
  int levelNumber() const;
  int recordReward() const;
  int maxScore() const;
  static bool shown(const eng::Ref<eng::SceneObject>& o) { return o && o->activeInHierarchy(); }

  eng::Vec3 velocity{0, 0, 0};
  bool hideMult = false;
  bool spawnPlayer = false;
  bool addedDiamonds = false;
  int bonusDiamond = 0;
  bool bonusAreaDown = false;
  bool musicVolSlider = false;
  bool sfxVolSlider = false;
  bool secondPlay = false;
  // The level-complete window has been opened in this attempt: only then does Menu pay.
  bool windowOpened = false;
  // Due time of the newest UnfadeMusic call, so a clock standing still adds no copies.
  double unfadeDue = -1;
  std::string textBuf;  // reused by the per-frame texts
};

}  // namespace game
