#pragma once
// A play world for the level controller's completion, reward, reload, pause and music steps:
// the game data object (save data, music, rewarded advert) in a private data folder, the hub with
// its controller, roster and sound children, a level root with its descriptor and portal, the
// level manager's object (inactive: it builds nothing), and the play screen's windows and
// controls. The active scene is "GamePlay"; scene loads are recorded and build nothing.
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/prefs.h"
#include "engine/platform/temp_dir.h"
#include "engine/render/camera.h"
#include "engine/ui/rect.h"
#include "engine/ui/widgets.h"
#include "game/ads/rewarded_ads.h"
#include "game/followers/minions_data.h"
#include "game/followers/portal_anim.h"
#include "game/menus/hud_widgets.h"
#include "game/play/game_master.h"
#include "game/play/level_manager.h"
#include "game/play/minions_list.h"
#include "game/play/play_fixture.h"
#include "game/progress/level_records.h"
#include "game/progress/save_data.h"

namespace testplay {

// A fresh data folder for a world (which opens its store there); declared before the world, so
// that it outlives the store that closes in it.
class PrivateData {
 public:
  void useIn(eng::World& world) const { eng::platform::Folders::of(world).setData(dir_.path()); }

 private:
  TempDir dir_;
};

struct CompletionWorld {
  PrivateData data_;
  eng::World world;
  std::vector<std::string> loads;  // scenes asked for, in order

  game::SaveData* data = nullptr;
  eng::AudioSource* music = nullptr;
  eng::SceneObject* hub = nullptr;
  game::GameMaster* gm = nullptr;
  game::MinionsData* roster = nullptr;
  std::vector<eng::AudioSource*> sounds;  // by hub child index
  eng::SceneObject* levelRoot = nullptr;
  game::MinionsList* level = nullptr;
  game::PortalAnim* portal = nullptr;
  game::LevelManager* manager = nullptr;

  eng::SceneObject* win = nullptr;  // level-complete window, with MultRandom
  game::MultRandom* multRandom = nullptr;
  eng::SceneObject* diamondsPlus = nullptr;
  eng::Text* addedTxt = nullptr;
  eng::Text* multTxt = nullptr;
  eng::Image* multFill = nullptr;
  eng::UiRect* multMask = nullptr;
  eng::SceneObject* added = nullptr;  // floating diamonds text
  game::DiamondsAdded* addedWidget = nullptr;
  eng::SceneObject* reload = nullptr;
  eng::SceneObject* resart = nullptr;
  eng::SceneObject* resartForAds = nullptr;
  eng::SceneObject* pauseWin = nullptr;
  eng::Slider* musicSlider = nullptr;
  eng::Slider* sfxSlider = nullptr;
  eng::Text* diamondsText = nullptr;

  // A level of `creatures` creatures (maxScore n * n * 100) that is level `levelNumber` of
  // `levelCount`.
  explicit CompletionWorld(int creatures = 5, int levelNumber = 0, int levelCount = 3) {
    data_.useIn(world);
    world.time().setFixedStep(0.02);
    world.setSceneBuilder([this](eng::World&, const std::string& name) {
      loads.push_back(name);
      return true;
    });
    world.loadSceneNow("GamePlay");
    loads.clear();

    eng::SceneObject& gameData = world.createDeferred("GameData");
    data = &gameData.add<game::SaveData>();
    music = &gameData.add<eng::AudioSource>();
    music->clip = testClip("music");
    music->loop = true;
    music->volume = 0.8f;
    gameData.add<game::RewardedAds>();
    world.activateTree(gameData);
    data->setEnabled(false);  // the values without a save file written every frame
    data->musicVol = 0.8f;
    data->sfxVol = 1;
    data->diamonds = 10;
    data->curLev = levelNumber;

    buildWindows();
    buildHub();

    eng::SceneObject& lm = world.createDeferred("LevelManager");
    lm.setActive(false);  // its enable would build a level
    manager = &lm.add<game::LevelManager>();
    manager->level.resize(static_cast<std::size_t>(levelCount));
    manager->curLev = levelNumber;
    world.activateTree(lm);
    gm->levelManager = &lm;

    levelRoot = &world.createDeferred("Level");
    level = &levelRoot->add<game::MinionsList>();
    level->playerSpawnPos = {0, -300, 0};
    for (int i = 0; i < creatures; ++i)
      level->minions.push_back(&world.createDeferred("W" + std::to_string(i), levelRoot));
    eng::SceneObject& p = world.createDeferred("Portal", levelRoot);
    portal = &p.add<game::PortalAnim>();
    level->portal = &p;
    world.activateTree(*levelRoot);
    gm->curLevel = levelRoot;
  }

  void buildWindows() {
    eng::SceneObject& canvas = world.createDeferred("Canvas");
    win = &world.createDeferred("LevelComplete", &canvas);
    win->setActive(false);
    multRandom = &win->add<game::MultRandom>();
    diamondsPlus = &world.createDeferred("DiamondsPlus", win);
    diamondsPlus->setLocalPosition({30, 0, 5});
    addedTxt = &world.createDeferred("AddedTxt", diamondsPlus).add<eng::Text>();
    eng::SceneObject& mask = world.createDeferred("MultMask", win);
    multMask = &mask.add<eng::UiRect>();
    multMask->setSizeDelta({0, 140});
    multTxt = &world.createDeferred("MultTxt", &mask).add<eng::Text>();
    multFill = &world.createDeferred("MultFill", &mask).add<eng::Image>();

    added = &world.createDeferred("DiamondsAdded", &canvas);
    added->setActive(false);
    added->add<eng::Text>();
    addedWidget = &added->add<game::DiamondsAdded>();
    addedWidget->plusCol = {40, 220, 60, 255};
    addedWidget->minusCol = {230, 40, 40, 255};
    addedWidget->curCol = addedWidget->plusCol;

    reload = &world.createDeferred("ReloadWindow", &canvas);
    reload->setActive(false);
    resart = &world.createDeferred("Resart", reload);
    resartForAds = &world.createDeferred("ResartForAds", reload);
    resartForAds->setLocalPosition({0, -100, 0});

    pauseWin = &world.createDeferred("PauseWindow", &canvas);
    pauseWin->setActive(false);
    musicSlider = &world.createDeferred("MusicSlider", pauseWin).add<eng::Slider>();
    sfxSlider = &world.createDeferred("SfxSlider", pauseWin).add<eng::Slider>();
    diamondsText = &world.createDeferred("DiamondsText", &canvas).add<eng::Text>();
    world.activateTree(canvas);
  }

  void buildHub() {
    hub = &world.createDeferred("Hub");
    hub->setTag("MainCamera");
    hub->add<eng::Camera>();
    gm = &hub->add<game::GameMaster>();
    roster = &hub->add<game::MinionsData>();
    gm->playerPrefab = playerTemplate();
    gm->levelCompleteWin = win;
    gm->diamondsPlus = diamondsPlus;
    gm->addedTxt = addedTxt;
    gm->multTxt = multTxt;
    gm->multFill = multFill;
    gm->multMask = multMask;
    gm->colx2 = {255, 196, 0, 255};
    gm->colx4 = {255, 90, 200, 255};
    gm->diamondsAdded = added;
    gm->reloadLevel = reload;
    gm->resart = resart;
    gm->resartForAds = resartForAds;
    gm->pauseWin = pauseWin;
    gm->musicVol = musicSlider;
    gm->sfxVol = sfxSlider;
    gm->diamondsText = diamondsText;
    for (int i = 0; i <= 11; ++i) {
      eng::SceneObject& child = world.createDeferred("Sound" + std::to_string(i), hub);
      auto& src = child.add<eng::AudioSource>();
      src.clip = testClip("sound" + std::to_string(i));
      sounds.push_back(&src);
    }
    world.activateTree(*hub);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(0.02f);
  }
  // The spawn happens in the first late step; from then on the physics steps run.
  void start() { frames(1); }

  // A completion request with the roster's score at `score`, then the frames until the window
  // opens (0.5 s after the request is handled), each `dt` long.
  void completeWith(int score, float dt = 0.02f) {
    roster->score = score;
    gm->levelComplete = true;
    for (int i = 0; i < 100 && !win->activeSelf(); ++i) world.frame(dt);
  }

  int record() {
    return eng::platform::Prefs::of(world).getInt(game::levelRecordKey(manager->curLev));
  }
  bool hasRecord() {
    return eng::platform::Prefs::of(world).has(game::levelRecordKey(manager->curLev));
  }
  void setRecord(int stars) {
    eng::platform::Prefs::of(world).setInt(game::levelRecordKey(manager->curLev), stars);
  }
  const std::string& floatingText() const { return added->find<eng::Text>()->text; }
};

}  // namespace testplay
