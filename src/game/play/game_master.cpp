/*
 * Runs one attempt at a level, from spawning the player to paying out and loading the next scene.
 * Late frames retry the spawn until it succeeds; frames handle music, pause, the windows and the
 * diamond text; steps handle the reward motion, completion and camera, and need a player. A raised
 * levelComplete leads through completion to the delayed ShowLC, after which countingStep runs the
 * score up and may pay the multiplied reward. The leaving methods pay the plain reward unless
 * addedDiamonds says it was paid already.
 */
#include "game/play/game_master.h"

#include <cmath>
#include <string_view>

#include "engine/audio/audio_source.h"
#include "engine/platform/prefs.h"
#include "engine/render/camera.h"
#include "game/ads/rewarded_ads.h"
#include "game/common/hub.h"
#include "game/followers/minions_data.h"
#include "game/followers/portal_anim.h"
#include "game/making/played_level.h"
#include "game/menus/hud_widgets.h"
#include "game/play/level_manager.h"
#include "game/play/minions_list.h"
#include "game/player/character_controller.h"
#include "game/progress/level_records.h"
#include "game/progress/save_data.h"

namespace game {

namespace {
constexpr const char* kMenuScene = "Menu";
// Shared by the affordability test in reloadWindowStep and the charge in ReloadScene, so the two
// agree.
constexpr int kRestartPrice = 5;
constexpr int kBaseReward = 5;
constexpr float kUnfadeDelay = 3;
}  // namespace

// The upper test is strict: exactly 0.9f gives two stars. A positive score over a maximum of 0 is
// infinity and gives three, while a NaN fails all three comparisons and falls through to
// `current`.
int starsForRatio(float ratio, int current) {
  if (ratio > 0.9f) return 3;
  if (ratio >= 0.4f && ratio <= 0.9f) return 2;
  if (ratio < 0.4f) return 1;
  return current;
}

void GameMaster::onEnable() { reset(); }

void GameMaster::reset() {
  secondPlay = false;
  if (eng::AudioSource* music = gameMusic(world()))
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
  // Makes the next late frame spawn a player again.
  spawnPlayer = false;
  hideMult = false;
  levelComplete = false;
  windowOpened = false;
}

void GameMaster::onLateFrame() {
  if (!spawnPlayer) spawn();
}

// Each early return leaves spawnPlayer false, so the spawn is tried again on the next late frame
// until the level root, its MinionsList and the player template are all there.
void GameMaster::spawn() {
  if (!curLevel || !playerPrefab) return;
  const MinionsList* level = curLevel->find<MinionsList>();
  if (!level) return;
  if (auto* camera = object().find<eng::Camera>()) camera->background = level->bgCol;
  eng::SceneObject* copy = world().instantiate(*playerPrefab);
  if (!copy) return;
  copy->setParent(curLevel.get(), true);
  playerSpawnPos = level->playerSpawnPos;
  // Set after parenting, because the spawn position and the scale of 1 are meant relative to the
  // level root.
  copy->setLocalPosition(playerSpawnPos);
  copy->setLocalScale({1, 1, 1});
  player = copy;
  minionsCount = static_cast<int>(level->minions.size());
  bonusAreaDown = level->bonusAreaDown;
  freeView = level->freeView;
  spawnPlayer = true;
  bonusAreaFreeView = level->bonusAreaFreeView;
}

void GameMaster::onFrame() {
  musicStep();
  // pauseStep writes the time scale on every call, so it is skipped while the reload window is up
  // and the scale set for that window stays.
  if (!shown(reloadLevel)) pauseStep();
  SaveData* data = SaveData::of(world());
  // Brings a negative balance back to 0 before the reload window and the counter read it.
  if (data && data->diamonds <= 0) data->diamonds = 0;
  if (shown(reloadLevel)) reloadWindowStep();
  if (shown(levelCompleteWin)) countingStep();
  if (eng::Text* t = diamondsText.get(); t && data) {
    textBuf = std::to_string(data->diamonds);
    if (t->text != textBuf) t->text = textBuf;
  }
}

// Without a player nothing here runs, so a raised levelComplete waits until one exists.
void GameMaster::onStep() {
  if (!player) return;
  rewardWidgetMotion();
  if (shown(levelCompleteWin)) rewardAndStars();
  if (levelComplete) completion();
  followCamera();
}

// Music and pause.

void GameMaster::musicStep() {
  if (fadeMusic) {
    // One call per frame; while the clock stands still they would all fall due together.
    const double due = world().time().clockExact() + kUnfadeDelay;
    // With the clock at 10 the call falls due at 13. If the clock stands still, the next frame
    // gets 13 again and queues nothing.
    if (due != unfadeDue) {
      invoke(&GameMaster::UnfadeMusic, kUnfadeDelay);
      unfadeDue = due;
    }
  }
  eng::AudioSource* music = gameMusic(world());
  const SaveData* data = SaveData::of(world());
  if (!music || !data) return;
  const float dt = world().time().deltaTime();
  // A fade lowers the music to a quarter of the saved volume: with 0.8 saved it heads for 0.2 at
  // rate 15, then returns to 0.8 at the slower rate 10.
  music->volume = fadeMusic ? eng::approach(music->volume, data->musicVol * 0.25f, dt, 15)
                            : eng::approach(music->volume, data->musicVol, dt, 10);
}

// Applies pauseGame on every call, not just when it flips. A time scale, music state or window
// state set elsewhere is therefore overridden on the next frame in which this runs.
void GameMaster::pauseStep() {
  SaveData* data = SaveData::of(world());
  eng::AudioSource* music = gameMusic(world());
  if (pauseGame) {
    // A slider writes the saved volume only while it is held, and shows it otherwise.
    if (data) {
      if (eng::Slider* s = musicVol.get()) {
        if (musicVolSlider)
          data->musicVol = s->value;
        else
          s->value = data->musicVol;
      }
      if (eng::Slider* s = sfxVol.get()) {
        if (sfxVolSlider)
          data->sfxVol = s->value;
        else
          s->value = data->sfxVol;
      }
    }
    world().time().setTimeScale(0);
    if (music && music->isPlaying()) music->pause();
    if (pauseWin) pauseWin->setActive(true);
  } else {
    world().time().setTimeScale(1);
    if (music && !music->isPlaying()) music->play();
    if (pauseWin) pauseWin->setActive(false);
  }
}

void GameMaster::PauseGame() { pauseGame = !pauseGame; }
void GameMaster::UnfadeMusic() { fadeMusic = false; }
void GameMaster::MusicVolDown() { musicVolSlider = true; }
void GameMaster::MusicVolUp() { musicVolSlider = false; }
void GameMaster::SFXVolDown() { sfxVolSlider = true; }
void GameMaster::SFXVolUp() { sfxVolSlider = false; }

// Level completion and rewards.

int GameMaster::levelNumber() const {
  if (const eng::SceneObject* o = levelManager.get())
    if (const LevelManager* lm = o->find<LevelManager>()) return lm->curLev;
  // The saved number is used only when no level manager is found; without save data too, the
  // result is 0.
  const SaveData* data = SaveData::of(world());
  return data ? data->curLev : 0;
}

// The better the stored record, the less a replay pays: one star gives 3 diamonds, two give 2 and
// three give 1. With no record the base reward of 5 applies, and a stored value outside 1 to 3
// keeps the last diamondsRewarded.
int GameMaster::recordReward() const {
  auto& prefs = eng::platform::Prefs::of(world());
  const std::string key = recordKey();
  if (!prefs.has(key)) return kBaseReward;
  switch (prefs.getInt(key)) {
    case 1:
      return 3;
    case 2:
      return 2;
    case 3:
      return 1;
    default:
      return diamondsRewarded;
  }
}

int GameMaster::maxScore() const {
  const MinionsList* level = curLevel.find<MinionsList>();
  return level ? level->maxScore : 0;
}

void GameMaster::rewardWidgetMotion() {
  const float dt = world().time().deltaTime();
  if (eng::SceneObject* label = diamondsPlus.get()) {
    const eng::Vec3 p = label->localPosition();
    // Written only while it moves: a write has the window's layout redone.
    const eng::Vec3 to = eng::approach(p, {p.x, hideMult ? 50.0f : 122.0f, 0}, dt, 20);
    if (to != p) label->setLocalPosition(to);
  }
  if (eng::UiRect* mask = multMask.get()) {
    const float width = mask->size().x;
    // The easing works on the real width, but only sizeDelta can be written. With a width of 600
    // and a sizeDelta of 100 the anchors add 500, so closing the mask to 0 means a sizeDelta of
    // -500.
    const float spread = width - mask->sizeDelta().x;  // what the anchors add
    mask->setSizeDelta(
        {eng::approach(width, hideMult ? 0.0f : 600.0f, dt, 15) - spread, mask->sizeDelta().y});
  }
}

void GameMaster::rewardAndStars() {
  const int reward = recordReward();
  diamondsRewarded = reward;
  if (eng::Text* t = addedTxt.get())
    // .append: GCC 12 at -O3 warns falsely (-Wrestrict) on "text" + std::string.
    t->text = std::string("+").append(
        std::to_string(hideMult ? mult * (reward + bonusDiamond) : reward + bonusDiamond));
  // scoreFloat is the running count, so the stars rise along with the display. raiseLevelRecord
  // uses the final score instead.
  const float ratio = scoreFloat / static_cast<float>(maxScore());
  starsCount = starsForRatio(ratio, starsCount);
}

void GameMaster::completion() {
  if (const MinionsList* level = curLevel.find<MinionsList>())
    if (eng::SceneObject* portal = level->portal.get())
      if (PortalAnim* anim = portal->find<PortalAnim>()) anim->hide = true;
  invoke(&GameMaster::ShowLC, 0.5f);
  if (const MinionsData* roster = object().find<MinionsData>()) scoreCount = roster->score;
  // Decided here, before a leaving method stores this attempt's stars; later, a first completion
  // would already look like a replay.
  if (eng::platform::Prefs::of(world()).has(recordKey())) secondPlay = true;
  // Cleared so that the completion runs once for each time the flag is raised.
  levelComplete = false;
}

void GameMaster::ShowLC() {
  // Set before the window is looked up, so Menu pays for a completed attempt even when no window
  // is bound.
  windowOpened = true;
  eng::SceneObject* win = levelCompleteWin.get();
  if (!win) return;
  // The window's MultRandom draws a new multiplier only when the window becomes active.
  win->setActive(true);
  if (const MultRandom* m = win->find<MultRandom>()) mult = m->mult;
}

void GameMaster::countingStep() {
  const float t = world().time().clock();
  // Closes a share of the remaining gap on each frame, and the share grows with the world clock,
  // not with the time since the window opened. At clock 100 it is 0.05: a count from 0 to 2000
  // goes to 100, then to about 195. From 2000 on, the count lands on the score at once.
  scoreFloat = scoreFloat + (static_cast<float>(scoreCount) - scoreFloat) * eng::clamp01(t / 2000);
  // One diamond for each full 1000 points, so 2999 points give 2; a replay earns none.
  bonusDiamond = secondPlay ? 0 : static_cast<int>(std::floor(scoreCount / 1000.0));
  if (eng::Text* t = multTxt.get()) {
    textBuf = std::string("x").append(std::to_string(mult));
    if (t->text != textBuf) t->text = textBuf;
  }
  if (eng::Image* fill = multFill.get()) {
    if (mult == 2) fill->color = eng::toColor(colx2);
    if (mult == 4) fill->color = eng::toColor(colx4);
  }
  // A replay pays the record reward the window shows, by the advert multiplied like any other.
  diamondsRewarded = secondPlay ? recordReward() : kBaseReward;
  const int a = diamondsRewarded;
  // Pays the multiplied reward: a first completion with 2500 points and a multiplier of 4 gives 4
  // * (5 + 2) = 28. Clearing rewardMult keeps the next frame from paying again, and addedDiamonds
  // keeps creditOnLeaving from adding the plain reward on top.
  if (rewardMult) {
    if (SaveData* data = SaveData::of(world())) data->diamonds += mult * (a + bonusDiamond);
    const std::string text =
        std::string("+").append(std::to_string(mult * (bonusDiamond + diamondsRewarded)));
    showDiamondsAdded(text, true);
    if (eng::Text* t = addedTxt.get()) t->text = text;
    addedDiamonds = true;
    rewardMult = false;
    hideMult = true;
  }
}

void GameMaster::showDiamondsAdded(const std::string& text, bool gain) {
  if (eng::SceneObject* o = diamondsAdded.get()) DiamondsAdded::show(*o, text, gain);
}

// Relies on secondPlay from completion and bonusDiamond from the last countingStep. A first
// completion with 2500 points pays 5 + 2 = 7; a replay of a level with a two-star record pays 2.
void GameMaster::creditOnLeaving() {
  if (addedDiamonds) return;
  diamondsRewarded = secondPlay ? recordReward() : kBaseReward;
  if (SaveData* data = SaveData::of(world())) data->diamonds += bonusDiamond + diamondsRewarded;
  const std::string text = std::string("+").append(std::to_string(bonusDiamond + diamondsRewarded));
  showDiamondsAdded(text, true);
  if (eng::Text* t = addedTxt.get()) t->text = text;
  addedDiamonds = true;
  hideMult = true;
}

void GameMaster::raiseLevelRecord() {
  // The final score decides, not how far the display has counted: leaving early costs no star.
  const int stars =
      starsForRatio(static_cast<float>(scoreCount) / static_cast<float>(maxScore()), starsCount);
  auto& prefs = eng::platform::Prefs::of(world());
  const std::string key = recordKey();
  // A weaker result leaves the record alone: two stars do not replace three.
  if (prefs.getInt(key) < stars) prefs.setInt(key, stars);
}

// The replay test, the replay reward and the raising of the record all use this key, so a made
// level's result does not count toward a listed level.
std::string GameMaster::recordKey() const {
  if (const making::PlayedLevel* made = making::playedLevel(world())) return made->recordKey();
  return levelRecordKey(levelNumber());
}

// This is more than a lookup, since it can stop the made level. Call it after the credit and
// record steps, which still need that level for their key.
const char* GameMaster::leavingScene() {
  making::PlayedLevel* made = making::PlayedLevel::find(world());
  if (!made || !made->active()) return kMenuScene;
  // Compared as a string_view because == on two char pointers would compare addresses, not text.
  const char* scene = made->returnScene();
  // Back in the menu, the level buttons play the listed levels again.
  if (std::string_view(scene) == kMenuScene) made->stop();
  return scene;
}

// Level numbers start at 0: with 10 levels, 8 moves on to 9, and 9 stays because 9 + 1 reaches the
// size. Without save data, or while a made level is played, nothing moves and the result is false.
bool GameMaster::advanceLevel() {
  SaveData* data = SaveData::of(world());
  if (!data || making::playedLevel(world())) return false;
  if (const eng::SceneObject* o = levelManager.get())
    if (const LevelManager* lm = o->find<LevelManager>())
      if (data->curLev + 1 >= static_cast<int>(lm->level.size())) return false;
  ++data->curLev;
  return true;
}

void GameMaster::NextLev() {
  // The credit must come before the record, because a replay's reward is read from the stored
  // stars. Raising one star to three first would pay 1 diamond instead of 3.
  creditOnLeaving();
  raiseLevelRecord();
  // Past the last level there is no next one: back to the menu, the level number stays.
  if (advanceLevel())
    world().loadScene(world().activeSceneName());
  else
    world().loadScene(leavingScene());
}

void GameMaster::LevCompleteMenu() {
  creditOnLeaving();
  raiseLevelRecord();
  // The result is ignored: the menu is loaded either way, but the saved level number has moved on
  // if there was a next level.
  advanceLevel();
  world().loadScene(leavingScene());
}

void GameMaster::Menu() {
  // Quitting from the pause or reload window pays nothing; the reward belongs to a completion.
  if (windowOpened) creditOnLeaving();
  world().loadScene(leavingScene());
  // Undoes the scale of 0 that pauseStep sets while the game is paused.
  world().time().setTimeScale(1);
}

void GameMaster::reloadWindowStep() {
  const SaveData* data = SaveData::of(world());
  if (!data) return;
  // Below the price only the advert is offered, in the paid restart's place.
  const bool affordable = data->diamonds >= kRestartPrice;
  if (resart) resart->setActive(affordable);
  if (resartForAds)
    resartForAds->setLocalPosition(affordable ? eng::Vec3{0, -254.5f, 0} : eng::Vec3{0, 0, 0});
}

void GameMaster::ReloadScene() {
  // The load happens at the end of the frame, so the lines below still work on this scene's
  // objects.
  world().loadScene(world().activeSceneName());
  if (SaveData* data = SaveData::of(world())) data->diamonds -= kRestartPrice;
  const std::string price = std::string("-").append(std::to_string(kRestartPrice));
  showDiamondsAdded(price, false);
  // This scene's text goes with the load at the end of the frame: the restarted level shows it.
  if (SaveData* data = SaveData::of(world()))
    if (CarriedCredit* carried = data->object().find<CarriedCredit>())
      carried->carry(diamondsAdded.get(), price, false);
  world().time().setTimeScale(1);
}

// Pays nothing itself. This and RequestRewardX2 start the same WatchAd, and only the flag raised
// afterwards tells which reward was asked for.
void GameMaster::RequestReward() {
  if (SaveData* data = SaveData::of(world()))
    if (RewardedAds* ads = data->object().find<RewardedAds>()) ads->WatchAd();
  requestReward = true;
}

void GameMaster::RequestRewardX2() {
  if (SaveData* data = SaveData::of(world()))
    if (RewardedAds* ads = data->object().find<RewardedAds>()) ads->WatchAd();
  requestRewardX2 = true;
}

// The limits are compared with the local height y, while the result is built from the world height
// py. In free view the camera stays 0.8 above the player, or at 0 once y is negative. Otherwise
// xOnly selects fixed heights: with maxPosUp at 6 and y at 7 the target is 8, or py + 0.8 if the
// bonus area has free view. The upper limit is not tested when the bonus area lies below.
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
  // smoothDamp carries its speed from step to step in velocity, so that member must persist
  // between calls. The target keeps the camera's own z, which leaves its depth unchanged.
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
