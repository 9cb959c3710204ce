// The shipped "Menu" scene played through its controls: taps go through the input, the UI and
// the world canvases' camera, as a player's would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/content/loader.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/clock.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/prefs.h"
#include "engine/platform/temp_dir.h"
#include "engine/register.h"
#include "engine/render/camera.h"
#include "engine/ui/rect.h"
#include "engine/ui/widgets.h"
#include "game/menus/level_select_nav.h"
#include "game/menus/load_level.h"
#include "game/menus/menu_cam.h"
#include "game/progress/daily_reward.h"
#include "game/progress/level_records.h"
#include "game/progress/save_data.h"
#include "game/progress/start_level.h"
#include "game/register.h"

using namespace eng;

namespace {

// Each test gets a fresh world and a fresh temporary data folder. The constructor does not load a
// scene, so a test can first write records or change the screen size and then call load().
struct MenuScene : ::testing::Test {
  TempDir dir;
  World world;
  Input* input = nullptr;

  MenuScene() {
    registerEngineTypes();
    game::registerGameTypes();
    platform::Folders::of(world).setData(dir.path());
    // A fixed date keeps the daily reward independent of the day the tests run on.
    platform::Clock::of(world).setDate("20261224");
    installEngineSystems(world, EngineOptions{});
    input = Input::of(world);
    content::installSceneBuilder(world);
  }
  // A destructor's body runs before the members are destroyed, so the scene objects go while the
  // temporary folder still exists.
  ~MenuScene() override { world.clear(); }
  void load() {
    ASSERT_TRUE(world.loadSceneNow("Menu"));
    frames(1);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(1.0f / 60);
  }
  SceneObject& at(const std::string& path) {
    SceneObject* o = world.findByPath(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  template <class T>
  T& get(const std::string& path) {
    T* c = at(path).find<T>();
    EXPECT_NE(c, nullptr) << path;
    return *c;
  }
  // Screen point of a spot of a UI element, (0.5, 0.5) its centre.
  Vec2 screenPoint(const std::string& path, Vec2 at01 = {0.5f, 0.5f}) {
    // The spot is measured along the element's own edges: x from the bottom-left corner towards
    // the bottom-right, y towards the top-left. {0.25, 0.5} is thus a quarter of the way in from
    // the left at mid height, wherever the canvas stands in the world.
    const UiRect& r = get<UiRect>(path);
    Vec3 c[4];
    r.worldCorners(c);  // bottom-left, top-left, top-right, bottom-right
    const Vec3 p = c[0] + (c[3] - c[0]) * at01.x + (c[1] - c[0]) * at01.y;
    const Camera* cam = r.camera();
    // Without a camera the element's corners are used as screen points as they are.
    return cam ? cam->worldToScreen(p, input->screenSize()) : p.xy();
  }
  // Runs a frame after the pointer goes down, as release() does after it goes up, so the two
  // arrive in separate frames.
  void press(Vec2 p) {
    input->addPointer({PointerSample::Down, 0, p});
    frames(1);
  }
  void release(Vec2 p) {
    input->addPointer({PointerSample::Up, 0, p});
    frames(1);
  }
  void tap(const std::string& path) {
    // Taken once, before the press, so the release lands on the same spot even if the press starts
    // to move the camera or the element.
    const Vec2 p = screenPoint(path);
    press(p);
    release(p);
  }
  float cameraX() { return at("/MenuCamera").localPosition().x; }
  game::SaveData& data() { return *game::SaveData::of(world); }
};

const char* kPager = "/LevelSelectCanvas/Viewport/Pager";
// Takes the number in the button's name, counted from 1, while LoadLevel::curLev counts from 0.
// Ten buttons share a page: 10 gives (10 - 1) / 10 = Page0, 11 gives Page1.
std::string level(int n) {
  return std::string(kPager) + "/Page" + std::to_string((n - 1) / 10) + "/Level" +
         std::to_string(n);
}

TEST_F(MenuScene, AuthoredAsTheLevelSelectNeedsIt) {
  load();
  auto& nav = get<game::LevelSelectNav>(kPager);
  ASSERT_GE(nav.locations.size(), 2u);
  // Runs on across both pages, so the buttons' order as children must match their curLev, from 0
  // to 19.
  int levels = 0;
  for (int page = 0; page < 2; ++page)
    for (SceneObject* b : nav.locations[page]->children()) {
      const auto* l = b->find<game::LoadLevel>();
      ASSERT_NE(l, nullptr) << b->path();
      EXPECT_EQ(l->curLev, levels) << b->path();
      EXPECT_EQ(l->levManager.get(), &nav.object());
      EXPECT_NE(l->requirementLabel(), nullptr) << b->path();
      ASSERT_GE(b->childCount(), 3u);
      // The first button is left out because the limit below already holds it to 2 * 0 = 0 stars.
      if (levels > 0) {
        EXPECT_GT(l->starsToUnlock, 0);
      }
      // Two stars on every level before it are enough to open it.
      EXPECT_LE(l->starsToUnlock, 2 * levels) << b->path();
      ++levels;
    }
  EXPECT_EQ(levels, 20);
  EXPECT_TRUE(at("/GameData").find<game::SaveData>());
  EXPECT_TRUE(at("/MenuCamera").compareTag("MainCamera"));
  EXPECT_TRUE(at("/MenuCamera").child(0)->find<AudioSource>());
}

// Turning the effects down in one scene quiets every click of the next, the menu's included.
TEST_F(MenuScene, EverySoundButTheMusicFollowsTheSavedEffectVolume) {
  load();
  // Set before both loads below, so the value has to survive a change of scene to pass.
  data().sfxVol = 0.25f;
  for (const char* scene : {"GamePlay", "Menu"}) {
    ASSERT_TRUE(world.loadSceneNow(scene));
    frames(1);
    int effects = 0;
    for (SceneObject* root : world.roots()) {
      if (root->find<game::SaveData>()) continue;  // the music's volume is the music setting
      // A depth-first walk with its own stack; it reaches sources at any depth below the root.
      std::vector<SceneObject*> open{root};
      while (!open.empty()) {
        SceneObject* o = open.back();
        open.pop_back();
        for (SceneObject* c : o->children()) open.push_back(c);
        const auto* source = o->find<AudioSource>();
        if (!source) continue;
        ++effects;
        EXPECT_EQ(source->volume, 0.25f) << scene << " " << o->path();
      }
    }
    // Without this, a scene in which no source was found would pass unnoticed.
    EXPECT_GT(effects, 0) << scene;
  }
  EXPECT_EQ(get<AudioSource>("/MenuCamera/ButtonSound").volume, 0.25f);
}

TEST_F(MenuScene, FreshStartOffersDayOneAndOpensTheFirstLevel) {
  load();
  auto& daily = get<game::DailyReward>("/DailyCanvas/DailyReward");
  EXPECT_EQ(daily.object().localScale(), (Vec3{1, 1, 1}));
  EXPECT_EQ(daily.reward->text, "+10");
  tap("/DailyCanvas/DailyReward/Panel/Claim");
  EXPECT_EQ(data().diamonds, 10);
  // Sent before the frames that let the window shrink away, while the panel can still be under the
  // finger.
  tap("/DailyCanvas/DailyReward/Panel/Claim");  // a second press pays nothing
  EXPECT_EQ(data().diamonds, 10);
  // Three seconds of play, enough for the reward window to shrink to nothing before the main menu
  // is tapped.
  frames(180);
  EXPECT_LT(daily.object().localScale().x, 0.01f);

  EXPECT_NEAR(cameraX(), game::MenuCam::kMenuX, 0.01f);
  tap("/MainMenuCanvas/PlayGroup/PlayButton");
  frames(60);
  EXPECT_NEAR(cameraX(), game::MenuCam::kLevelSelectX, 0.5f);
  // Twenty levels with three stars each make the 60.
  EXPECT_EQ(get<Text>("/LevelSelectCanvas/TotalStars/Text").text, "0/60");
  EXPECT_TRUE(get<Button>(level(1)).interactable);
  EXPECT_FALSE(get<Button>(level(2)).interactable);
  EXPECT_TRUE(at(level(2) + "/Lock").activeSelf());
  EXPECT_EQ(get<game::LoadLevel>(level(2)).requirementLabel()->text, "0/2");

  tap("/LevelSelectCanvas/NextButton");
  frames(60);
  // With two pages, location 1 is the last one, hence Next is off and Prev is on.
  EXPECT_EQ(get<game::LevelSelectNav>(kPager).location, 1);
  EXPECT_TRUE(get<Button>("/LevelSelectCanvas/PrevButton").interactable);
  EXPECT_FALSE(get<Button>("/LevelSelectCanvas/NextButton").interactable);
  // Level 1 sits on the first page, which must be back in view before its button can be tapped.
  tap("/LevelSelectCanvas/PrevButton");
  frames(60);

  tap(level(1));
  EXPECT_EQ(world.activeSceneName(), "GamePlay");
  EXPECT_EQ(data().curLev, 0);
}

// A phone held sideways is far wider than the canvases' reference size: taps on the world
// canvases still land on what is drawn under the finger.
TEST_F(MenuScene, TapsLandOnAPhoneShapedScreen) {
  // Set before loading, so the scene starts at this shape; screenPoint() reads the same size when
  // it places the taps.
  input->setScreenSize({915, 412});
  load();
  tap("/DailyCanvas/DailyReward/Panel/Claim");
  EXPECT_EQ(data().diamonds, 10);
  frames(180);
  tap("/MainMenuCanvas/PlayGroup/PlayButton");
  frames(60);
  EXPECT_NEAR(cameraX(), game::MenuCam::kLevelSelectX, 0.5f);
  tap(level(1));
  EXPECT_EQ(world.activeSceneName(), "GamePlay");
}

TEST_F(MenuScene, BackFromTheLevelSelectShowsThePlayButtonAgain) {
  load();
  frames(1);
  tap("/DailyCanvas/DailyReward/Panel/Claim");
  frames(180);
  tap("/MainMenuCanvas/PlayGroup/PlayButton");
  frames(60);
  // The play group is hidden by its scale, so the test reads the scale and not an active flag.
  EXPECT_LT(at("/MainMenuCanvas/PlayGroup").localScale().x, 0.01f);
  tap("/LevelSelectCanvas/BackButton");
  frames(60);
  EXPECT_NEAR(cameraX(), game::MenuCam::kMenuX, 0.5f);
  EXPECT_NEAR(at("/MainMenuCanvas/PlayGroup").localScale().x, 1, 0.01f);
}

TEST_F(MenuScene, RecordsShowOnTheButtonsAndOpenLevels) {
  auto& prefs = platform::Prefs::of(world);
  // Written before load(), so the buttons find the records when the scene starts.
  prefs.setInt(game::levelRecordKey(0), 3);
  prefs.setInt(game::levelRecordKey(1), 2);
  load();
  frames(2);
  auto& first = get<game::LoadLevel>(level(1));
  EXPECT_TRUE(first.star_03->enabled());
  auto& second = get<game::LoadLevel>(level(2));
  EXPECT_TRUE(second.star_02->enabled());
  EXPECT_FALSE(second.star_03->enabled());
  EXPECT_FALSE(get<game::LoadLevel>(level(3)).star_01->enabled());
  // 3 stars on the first level and 2 on the second.
  EXPECT_EQ(get<Text>("/LevelSelectCanvas/TotalStars/Text").text, "5/60");
  for (int n = 1; n <= 20; ++n) {
    const auto& l = get<game::LoadLevel>(level(n));
    // The limit is inclusive: with 5 stars a button asking for 5 is open and one asking for 6 is
    // locked.
    EXPECT_EQ(get<Button>(level(n)).interactable, l.starsToUnlock <= 5) << n;
  }
}

TEST_F(MenuScene, SettingsSlidersChangeTheStoredVolumesOnlyWhileHeld) {
  load();
  tap("/DailyCanvas/DailyReward/Panel/Claim");
  frames(180);
  tap("/MainMenuCanvas/SettingsButton");
  frames(90);
  EXPECT_NEAR(cameraX(), game::MenuCam::kSettingsX, 0.5f);
  const std::string music = "/SettingsCanvas/Window/MusicSlider";
  EXPECT_FLOAT_EQ(get<Slider>(music).value, data().musicVol);
  // While the pointer is down the slider sets the stored volume; the tolerance allows for the
  // handle not landing exactly on the quarter.
  press(screenPoint(music, {0.25f, 0.5f}));
  frames(1);
  EXPECT_NEAR(data().musicVol, 0.25f, 0.02f);
  release(screenPoint(music, {0.25f, 0.5f}));
  // After the release the direction turns round: the slider follows the stored value.
  data().musicVol = 0.6f;
  frames(2);
  EXPECT_FLOAT_EQ(get<Slider>(music).value, 0.6f);
  tap("/SettingsCanvas/Window/CloseButton");
  frames(90);
  EXPECT_NEAR(cameraX(), game::MenuCam::kMenuX, 0.5f);
  // Copied now, because data() refers to an object of the world that is about to be cleared.
  const float sfx = data().sfxVol;

  // A restart reads both volumes back from the save file.
  world.clear();
  // A second world on the same data folder stands in for the restarted game, so the volumes can
  // reach it only through what was saved there.
  World again;
  platform::Folders::of(again).setData(dir.path());
  platform::Clock::of(again).setDate("20261224");
  installEngineSystems(again, EngineOptions{});
  content::installSceneBuilder(again);
  ASSERT_TRUE(again.loadSceneNow("Menu"));
  again.frame(1.0f / 60);
  // Hides the fixture's data(), which would look in the old, cleared world.
  const game::SaveData* data = game::SaveData::of(again);
  ASSERT_TRUE(data);
  EXPECT_FLOAT_EQ(data->musicVol, 0.6f);
  EXPECT_FLOAT_EQ(data->sfxVol, sfx);
  // The fixture's destructor clears its own world, not this one.
  again.clear();
}

}  // namespace

namespace {

TEST_F(MenuScene, ALevelButtonPastTheShippedLevelsLeadsBackToTheMenu) {
  load();
  auto& last = get<game::LoadLevel>(level(20));
  last.curLev = 20;  // one past the shipped list, as a button added before its level would be
  // Called directly because a tap would do nothing: with no stars earned, the button of level 20
  // is still locked.
  last.Level();
  frames(1);
  EXPECT_EQ(world.activeSceneName(), "GamePlay");
  EXPECT_EQ(data().curLev, 20);
  // The play scene does open with the number it was given, and within two more frames gives way to
  // the menu.
  frames(2);
  EXPECT_EQ(world.activeSceneName(), "Menu");
  EXPECT_TRUE(world.findByPath("/MenuCamera"));
}

}  // namespace
