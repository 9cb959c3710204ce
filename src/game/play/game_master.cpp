#include "game/play/game_master.h"

#include "engine/audio/audio_source.h"
#include "engine/core/reflect.h"
#include "engine/render/camera.h"
#include "game/common/hub.h"
#include "game/play/minions_list.h"
#include "game/player/character_controller.h"
#include "game/progress/save_data.h"

namespace game {

void GameMaster::describe(eng::TypeBuilder<GameMaster>& t) {
  t.field("playerPrefab", &GameMaster::playerPrefab)
      .field("player", &GameMaster::player)
      .field("smoothTime", &GameMaster::smoothTime)
      .field("xOnly", &GameMaster::xOnly)
      .field("playerSpawnPos", &GameMaster::playerSpawnPos)
      .field("curLevel", &GameMaster::curLevel)
      .field("minionsCount", &GameMaster::minionsCount)
      .field("diamondsText", &GameMaster::diamondsText)
      .field("reloadLevel", &GameMaster::reloadLevel)
      .field("levelComplete", &GameMaster::levelComplete)
      .field("levelCompleteWin", &GameMaster::levelCompleteWin)
      .field("resart", &GameMaster::resart)
      .field("resartForAds", &GameMaster::resartForAds)
      .field("requestReward", &GameMaster::requestReward)
      .field("requestRewardX2", &GameMaster::requestRewardX2)
      .field("rewardMult", &GameMaster::rewardMult)
      .field("mult", &GameMaster::mult)
      .field("multTxt", &GameMaster::multTxt)
      .field("multFill", &GameMaster::multFill)
      .field("colx2", &GameMaster::colx2)
      .field("colx4", &GameMaster::colx4)
      .field("diamondsAdded", &GameMaster::diamondsAdded)
      .field("multMask", &GameMaster::multMask)
      .field("addedTxt", &GameMaster::addedTxt)
      .field("diamondsPlus", &GameMaster::diamondsPlus)
      .field("scoreCount", &GameMaster::scoreCount)
      .field("scoreFloat", &GameMaster::scoreFloat)
      .field("starsCount", &GameMaster::starsCount)
      .field("levelManager", &GameMaster::levelManager)
      .field("diamondsRewarded", &GameMaster::diamondsRewarded)
      .field("freeView", &GameMaster::freeView)
      .field("maxPosUp", &GameMaster::maxPosUp)
      .field("maxPosDown", &GameMaster::maxPosDown)
      .field("bonusAreaFreeView", &GameMaster::bonusAreaFreeView)
      .field("pauseGame", &GameMaster::pauseGame)
      .field("pauseWin", &GameMaster::pauseWin)
      .field("fadeMusic", &GameMaster::fadeMusic)
      .field("musicVol", &GameMaster::musicVol)
      .field("sfxVol", &GameMaster::sfxVol);
  t.op("BtnSnd", &GameMaster::BtnSnd).op("Jump", &GameMaster::Jump);
}

void GameMaster::onEnable() { reset(); }

void GameMaster::reset() {
  secondPlay = false;
  if (eng::AudioSource* music = gameMusic())
    if (!music->isPlaying()) music->play();
  sfxVolSlider = false;
  fadeMusic = false;
  musicVolSlider = false;
  diamondsRewarded = 5;
  bonusDiamond = 0;
  mult = 1;
  addedDiamonds = false;
  scoreCount = 0;
  scoreFloat = 0;
  spawnPlayer = false;
  hideMult = false;
  levelComplete = false;
}

void GameMaster::onLateFrame() {
  if (!spawnPlayer) spawn();
}

void GameMaster::spawn() {
  if (!curLevel || !playerPrefab) return;
  const MinionsList* level = curLevel->find<MinionsList>();
  if (!level) return;
  if (auto* camera = object().find<eng::Camera>()) camera->background = level->bgCol;
  eng::SceneObject* copy = world().instantiate(*playerPrefab);
  if (!copy) return;
  copy->setParent(curLevel.get(), true);
  playerSpawnPos = level->playerSpawnPos;
  copy->setLocalPosition(playerSpawnPos);
  copy->setLocalScale({1, 1, 1});
  player = copy;
  minionsCount = static_cast<int>(level->minions.size());
  bonusAreaDown = level->bonusAreaDown;
  freeView = level->freeView;
  spawnPlayer = true;
  bonusAreaFreeView = level->bonusAreaFreeView;
}

void GameMaster::onStep() {
  if (!player) return;
  // The reward widgets, the reward amount and stars, and the completion handling take their
  // turns here, before the camera.
  followCamera();
}

float GameMaster::cameraTargetHeight(float y, float py) const {
  if (freeView) {
    if (bonusAreaDown && y <= maxPosDown) return -8;
    return y >= 0 ? py + 0.8f : 0;
  }
  if (bonusAreaDown) {
    if (y <= maxPosDown) return xOnly ? -8 : py - 8;
  } else if (y >= maxPosUp) {
    if (bonusAreaFreeView) return xOnly ? py + 0.8f : py + 8;
    return xOnly ? 8 : py + 8;
  }
  return xOnly ? 0 : py;
}

void GameMaster::followCamera() {
  const float y = player->localPosition().y;
  const eng::Vec3 p = player->position();
  const eng::Vec3 c = object().position();
  const eng::Vec3 target{p.x, cameraTargetHeight(y, p.y), c.z};
  object().setPosition(
      eng::smoothDamp(c, target, velocity, smoothTime, world().time().deltaTime()));
}

void GameMaster::BtnSnd() {
  if (auto* click = childComponent<eng::AudioSource>(&object(), hub::kButtonSound)) click->play();
}

void GameMaster::Jump() {
  if (!player) return;
  if (auto* controller = player->find<CharacterController2D>()) controller->Jump();
}

}  // namespace game
