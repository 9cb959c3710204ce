/*
 * Checks how the game data component lives in a world: it survives scene loads, reads the save
 * file when enabled, writes it as frames pass and stops the music outside the play scene. The
 * fixture's scene builder puts a new game data object in every scene, so each further load makes a
 * copy that has to give way to the first. Tests change the fields of the registered object, run
 * frames and read the file back with a separate SaveFile. Registration and start level belong to
 * one world, which the last test checks with two.
 */
#include "game/progress/save_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/temp_dir.h"
#include "game/play/game_master.h"
#include "game/play/play_fixture.h"
#include "game/progress/save_file.h"
#include "game/progress/start_level.h"

namespace {

namespace fs = std::filesystem;
using game::SaveData;

// Every scene of this world holds its own game data object, as the shipped scenes do; "GamePlay"
// also holds a hub with a level controller.
struct GameDataTest : ::testing::Test {
  TempDir dir;  // outlives the world, whose store closes in it
  eng::World world;
  // Makes each copy recognisable: the first is authored with 10 diamonds, the next with 11, and so
  // on.
  int built = 0;

  GameDataTest() {
    eng::platform::Folders::of(world).setData(dir.path());
    world.setSceneBuilder([this](eng::World& w, const std::string& scene) {
      // Created inactive so that the authored fields are set before SaveData is enabled. Otherwise
      // they would overwrite the values it reads from the file at that moment.
      eng::SceneObject& data = w.createDeferred("GameData");
      auto& save = data.add<SaveData>();
      save.curLev = 1;
      save.musicVol = 0.5f;
      save.diamonds = 10 + built++;
      data.add<eng::AudioSource>().clip = testplay::testClip("music");
      w.activateTree(data);
      if (scene == "GamePlay") {
        eng::SceneObject& hub = w.createDeferred("Hub");
        hub.setTag("MainCamera");
        hub.add<game::GameMaster>();
        w.activateTree(hub);
      }
      return true;
    });
  }
  // Runs before the members are destroyed; built, which the scene builder counts in, would go
  // before the world.
  ~GameDataTest() override { world.clear(); }
  int gameDataObjects() const {
    int n = 0;
    for (auto* r : world.roots())
      if (!r->destroyed() && r->find<SaveData>()) ++n;
    return n;
  }
  game::PlayerData fileValues() {
    // Frames hand their values to a writer, so the file may lag behind until the flush.
    if (SaveData* data = SaveData::of(world)) data->flush();
    game::PlayerData d;
    // Loaded, and not Recovered, shows that the main file itself was readable.
    EXPECT_EQ(game::SaveFile(dir.path()).read(d).outcome, game::SaveRead::Loaded);
    return d;
  }
};

TEST_F(GameDataTest, TheFirstGameDataOutlivesLoadsAndLaterCopiesRemoveThemselves) {
  ASSERT_TRUE(world.loadSceneNow("Menu"));
  SaveData* first = SaveData::of(world);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->object().outliveLoads());
  eng::AudioSource* music = first->music();
  // Differs from every authored amount, so a copy that took over would show up by its diamonds.
  first->diamonds = 42;
  world.frame(0.02f);
  for (const char* scene : {"GamePlay", "Menu", "GamePlay"}) {
    world.loadScene(scene);
    world.frame(0.02f);  // the load at the end of this frame
    world.frame(0.02f);
    EXPECT_EQ(gameDataObjects(), 1) << scene;
    EXPECT_EQ(SaveData::of(world), first) << scene;
    EXPECT_EQ(first->music(), music);
    EXPECT_EQ(first->diamonds, 42);
  }
  EXPECT_EQ(fileValues().diamonds, 42);
}

TEST_F(GameDataTest, MusicStopsWithinAFrameOutsideThePlayScene) {
  ASSERT_TRUE(world.loadSceneNow("GamePlay"));
  eng::AudioSource* music = game::gameMusic(world);
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->isPlaying()) << "the level controller starts it when enabled";
  // The per-frame check that silences other scenes must let the music run on here.
  for (int i = 0; i < 30; ++i) world.frame(0.02f);
  EXPECT_TRUE(music->isPlaying());
  world.loadScene("Menu");
  world.frame(0.02f);
  EXPECT_TRUE(music->isPlaying()) << "the menu is loaded at the end of this frame";
  world.frame(0.02f);
  EXPECT_FALSE(music->isPlaying());
  music->play();  // stopped again every frame
  world.frame(0.02f);
  EXPECT_FALSE(music->isPlaying());
}

TEST_F(GameDataTest, ReadsTheFileWhenEnabledAndWritesItEveryFrame) {
  game::PlayerData saved;
  saved.lastCheckDate = "20240301";
  saved.diamonds = 77;
  saved.musicVol = 0.25f;
  saved.sfxVol = 0.75f;
  // Written as a null record, to see how an absent date arrives in a field that is a plain string.
  saved.curDate = std::nullopt;
  saved.dailyStreak = 3;
  {
    // The block ends this writer before the world opens the same folder.
    game::SaveFile file(dir.path());
    ASSERT_TRUE(file.write(saved));
    ASSERT_TRUE(file.flush());
  }

  ASSERT_TRUE(world.loadSceneNow("Menu"));
  SaveData& d = *SaveData::of(world);
  EXPECT_EQ(d.diamonds, 77);
  EXPECT_EQ(d.musicVol, 0.25f);
  EXPECT_EQ(d.sfxVol, 0.75f);
  EXPECT_EQ(d.lastCheckDate, "20240301");
  EXPECT_EQ(d.curDate, "") << "an absent date reads as no daily check yet";
  EXPECT_EQ(d.dailyStreak, 3);
  EXPECT_EQ(d.curLev, 1) << "the level number is not saved";

  // The first frame runs with the loaded values, so the change below shows that writing goes on
  // after it.
  world.frame(0.02f);
  d.diamonds = 78;
  d.curDate = "20240302";
  world.frame(0.02f);
  const game::PlayerData now = fileValues();
  EXPECT_EQ(now.diamonds, 78);
  EXPECT_EQ(now.curDate, "20240302");
  EXPECT_EQ(now.lastCheckDate, "20240301");
  EXPECT_EQ(now.sfxVol, 0.75f);
}

TEST_F(GameDataTest, WithoutAFileTheAuthoredValuesStandAndTheFirstFrameWritesThem) {
  ASSERT_TRUE(world.loadSceneNow("Menu"));
  EXPECT_EQ(SaveData::of(world)->diamonds, 10);
  // Enabling looks for a file but does not create one.
  EXPECT_FALSE(fs::exists(dir / "Tumbix.tbx"));
  world.frame(0.02f);
  const game::PlayerData d = fileValues();
  EXPECT_EQ(d.diamonds, 10);
  EXPECT_EQ(d.musicVol, 0.5f);
  // An optional equals "" only when it holds a value, so the unset date was saved as an empty text
  // and not as null.
  EXPECT_EQ(d.curDate, "");
}

TEST_F(GameDataTest, TheCommandLineLevelReplacesTheAuthoredOne) {
  // No game data exists yet, so the world has to keep the number until SaveData registers and then
  // put it over the authored 1.
  game::setStartLevel(world, 2);
  ASSERT_TRUE(world.loadSceneNow("Menu"));
  EXPECT_EQ(SaveData::of(world)->curLev, 2);
  game::setStartLevel(world, 0);  // once registered, the value goes straight in
  EXPECT_EQ(SaveData::of(world)->curLev, 0);
}

// A second world in the same process registers game data of its own and keeps its own start
// level: neither removes nor changes the other's.
TEST_F(GameDataTest, EachWorldRegistersItsOwnGameData) {
  game::setStartLevel(world, 2);
  ASSERT_TRUE(world.loadSceneNow("Menu"));
  TempDir otherDir;
  eng::World other;
  eng::platform::Folders::of(other).setData(otherDir.path());
  // An object from create is active at once, so the data folder has to be set before SaveData is
  // added.
  eng::SceneObject& obj = other.create("GameData");
  SaveData& theirs = obj.add<SaveData>();
  EXPECT_EQ(SaveData::of(other), &theirs);
  EXPECT_FALSE(obj.destroyed());
  EXPECT_EQ(theirs.curLev, 0) << "the first world's start level is its own";
  ASSERT_NE(SaveData::of(world), nullptr);
  EXPECT_EQ(SaveData::of(world)->curLev, 2);
  other.clear();
  // Clearing a world takes back its own registration and leaves the first world's in place.
  EXPECT_EQ(SaveData::of(other), nullptr);
  EXPECT_NE(SaveData::of(world), nullptr);
}

}  // namespace
