// What each component type of this folder says about itself: its authored fields and
// operations. The field codecs are heavy to compile, so these files alone include them.
#include "engine/core/reflect.h"
#include "engine/ui/binding_codec.h"
#include "game/play/game_master.h"
#include "game/play/key_shortcut.h"
#include "game/play/level_manager.h"
#include "game/play/level_music.h"
#include "game/play/level_sky.h"
#include "game/play/minions_list.h"
#include "game/play/pause_pages.h"
#include "game/play/sfx_vol.h"

namespace game {

// The text names are written apart from the member pointers, so renaming a member in C++ leaves
// the name used by authored content as it was.
void GameMaster::describe(eng::TypeBuilder<GameMaster>& t) {
  // Some of these are also live state that other components use. LevelManager::build overwrites
  // curLevel with the root it has just built. While pauseGame is true, SFXVol copies the saved
  // volume in every frame. While levelComplete is true, the player's onFrame returns before it
  // reads input or moves, so a scene authored with it set starts with a player that stands still.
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
  // Jump and ReloadScene here are GameMaster's own methods; CharacterController2D has methods of
  // the same names, which are not registered by this call.
  t.op("BtnSnd", &GameMaster::BtnSnd)
      .op("Jump", &GameMaster::Jump)
      .op("ShowLC", &GameMaster::ShowLC)
      .op("NextLev", &GameMaster::NextLev)
      .op("LevCompleteMenu", &GameMaster::LevCompleteMenu)
      .op("Menu", &GameMaster::Menu)
      .op("ReloadScene", &GameMaster::ReloadScene)
      .op("RequestReward", &GameMaster::RequestReward)
      .op("RequestRewardX2", &GameMaster::RequestRewardX2)
      .op("PauseGame", &GameMaster::PauseGame)
      .op("UnfadeMusic", &GameMaster::UnfadeMusic)
      .op("MusicVolDown", &GameMaster::MusicVolDown)
      .op("MusicVolUp", &GameMaster::MusicVolUp)
      .op("SFXVolDown", &GameMaster::SFXVolDown)
      .op("SFXVolUp", &GameMaster::SFXVolUp);
}

// The order of level is the level numbering: with 10 templates, 0 to 9 can be built, while 10 or
// an empty slot logs an error and loads the menu. Inserting a template in the middle therefore
// shifts the number of each one after it.
void LevelManager::describe(eng::TypeBuilder<LevelManager>& t) {
  // The authored curLev counts only in a world without SaveData, since onEnable replaces it with
  // the saved number. With mainCam unset the level is still built, but no GameMaster receives its
  // root.
  t.field("level", &LevelManager::level)
      .field("curLev", &LevelManager::curLev)
      .field("mainCam", &LevelManager::mainCam);
}

// Read only in onCreate, so changing the field later does not reach the music source.
void LevelMusic::describe(eng::TypeBuilder<LevelMusic>& t) { t.field("music", &LevelMusic::music); }

// True switches the Sun object on; it does not mean leaving it as it was.
void LevelSky::describe(eng::TypeBuilder<LevelSky>& t) { t.field("sun", &LevelSky::sun); }

// An authored maxScore does not last: onFirstFrame computes it from the length of minions, so 5
// entries give 5 * 5 * 100 = 2500. Empty references in the list count too.
void MinionsList::describe(eng::TypeBuilder<MinionsList>& t) {
  t.field("portal", &MinionsList::portal)
      .field("minions", &MinionsList::minions)
      .field("playerSpawnPos", &MinionsList::playerSpawnPos)
      .field("maxScore", &MinionsList::maxScore)
      .field("bonusAreaDown", &MinionsList::bonusAreaDown)
      .field("freeView", &MinionsList::freeView)
      .field("bonusAreaFreeView", &MinionsList::bonusAreaFreeView)
      .field("bgCol", &MinionsList::bgCol);
}

// The shade_ member stays unregistered because it is a runtime cache: its -1 start tells show()
// that the authored opacity has not been read yet.
void PausePages::describe(eng::TypeBuilder<PausePages>& t) {
  // The two operations are argument-free wrappers, because show() is private and takes the page as
  // a bool.
  t.field("mainPage", &PausePages::mainPage)
      .field("controlsPage", &PausePages::controlsPage)
      .field("controlsShade", &PausePages::controlsShade)
      .op("ShowControls", &PausePages::ShowControls)
      .op("ShowMain", &PausePages::ShowMain);
}

// Nothing to author: onCreate looks up both references itself, the source on its own object and
// the hub in the world.
void SFXVol::describe(eng::TypeBuilder<SFXVol>&) {}

void KeyShortcut::describe(eng::TypeBuilder<KeyShortcut>& t) {
  t.field("key", &KeyShortcut::key).field("onPress", &KeyShortcut::onPress);
}

}  // namespace game
