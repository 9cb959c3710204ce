#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/ui/rect.h"
#include "engine/ui/widgets.h"

namespace game {

// The level controller on the hub object: resets the attempt when enabled, spawns the player
// into the level root in its first late step, and runs the follow camera in its physics step.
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

  void onEnable() override;
  void onStep() override;
  void onLateFrame() override;

  bool playerSpawned() const { return spawnPlayer; }
  bool bonusAreaDownView() const { return bonusAreaDown; }
  eng::Vec3 cameraVelocity() const { return velocity; }

 private:
  void reset();
  void spawn();
  void followCamera();
  float cameraTargetHeight(float localY, float worldY) const;

  eng::Vec3 velocity{0, 0, 0};
  bool hideMult = false;
  bool spawnPlayer = false;
  bool addedDiamonds = false;
  int bonusDiamond = 0;
  bool bonusAreaDown = false;
  bool musicVolSlider = false;
  bool sfxVolSlider = false;
  bool secondPlay = false;
};

}  // namespace game
