// Levels made in the game: their files are levels of the shipped format that load, build and
// play in the shipped play scene, kept in the data folder beside the listed levels and never
// touching them.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "content/content_world.h"
#include "engine/content/loader.h"
#include "engine/platform/prefs.h"
#include "game/common/hub.h"
#include "game/followers/minions_data.h"
#include "game/making/level_writer.h"
#include "game/making/played_level.h"
#include "game/making/player_levels.h"
#include "game/making/prop_kinds.h"
#include "game/making/share_code.h"
#include "game/making/themes.h"
#include "game/play/current_level.h"
#include "game/play/game_master.h"
#include "game/play/minions_list.h"
#include "game/player/character_controller.h"
#include "game/progress/level_records.h"
#include "game/progress/save_data.h"

namespace {

using namespace game::making;

struct MadeLevel : ::testing::Test, ContentWorld {};

TEST_F(MadeLevel, EveryThemeAndEveryPropBuildsAsCheckedContent) {
  for (int theme = 0; theme < static_cast<int>(themes().size()); ++theme) {
    LevelPlan p = newPlan("Theme test", theme);
    for (int k = 0; k < static_cast<int>(propKinds().size()); ++k) {
      p.props.push_back(newProp(k, {5 + 2 * k, 6}));
      if (propKinds()[k].fieldCount > 1) p.props.back().values[1] = propKinds()[k].fields[1].max;
    }
    p.set({10, 3}, Tile::Empty);  // a hole shows every edge tile
    p.set({12, 0}, Tile::Kill);
    ASSERT_EQ(planProblem(p), "");
    std::vector<eng::content::LoadError> errors;
    const auto t = eng::content::templateFromDocument(p.name, "made", writeLevel(p), errors);
    EXPECT_TRUE(t) << themes()[theme].name << ": " << (errors.empty() ? "" : errors.front().text());
  }
}

TEST_F(MadeLevel, PlaysInThePlaySceneWithoutChangingTheListedLevel) {
  LevelPlan p = newPlan("Plays", 1);
  p.creatures.push_back({8, 6});
  ASSERT_TRUE(world.loadSceneNow("Menu"));
  game::SaveData* data = game::SaveData::gameData.get();
  ASSERT_NE(data, nullptr);
  data->curLev = 4;
  std::string why;
  ASSERT_TRUE(PlayedLevel::of(world).start(p, PlayedLevel::From::Menu, why)) << why;
  ASSERT_TRUE(world.loadSceneNow("GamePlay"));
  for (int i = 0; i < 90; ++i) world.frame(1.0f / 60);
  game::GameMaster* gm = game::levelController(world);
  ASSERT_NE(gm, nullptr);
  ASSERT_TRUE(gm->player);
  EXPECT_EQ(gm->curLevel->name(), "Plays");
  EXPECT_EQ(gm->minionsCount, 2);
  EXPECT_TRUE(gm->player->find<game::CharacterController2D>()->grounded);
  // The spawn is the centre of its cell, standing on the ground's top.
  EXPECT_FLOAT_EQ(gm->player->localPosition().x, 350);
  EXPECT_EQ(data->curLev, 4);

  // Leaving after a completion keeps the record under the made level's own key.
  const std::string key = playerLevelRecordKey(p);
  gm->scoreCount = 400;
  gm->NextLev();
  world.frame(1.0f / 60);
  EXPECT_EQ(world.activeSceneName(), "Menu");
  auto& prefs = eng::platform::Prefs::get();
  EXPECT_EQ(prefs.getInt(key), 3);
  for (int level = 0; level < 30; ++level) EXPECT_FALSE(prefs.has(game::levelRecordKey(level)));
  EXPECT_EQ(data->curLev, 4) << "no next level after a made one";
  EXPECT_FALSE(playedLevel(world)) << "back in the menu the listed levels play again";
}

// A made level's sky is its theme's, as in the shipped levels: no sun in a cave or a factory.
TEST(MadeLevelSky, TheSunShinesOnlyWhereTheThemeHasASky) {
  for (int theme = 0; theme < static_cast<int>(themes().size()); ++theme) {
    SCOPED_TRACE(themes()[theme].name);
    ContentWorld w;
    std::string why;
    ASSERT_TRUE(PlayedLevel::of(w.world).start(newPlan("Sky", theme), PlayedLevel::From::Menu, why))
        << why;
    ASSERT_TRUE(w.world.loadSceneNow("GamePlay"));
    w.world.frame(1.0f / 60);
    const eng::SceneObject* sun = game::findHub(w.world)->findChild("Sun");
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->activeInHierarchy(), themes()[theme].sun);
  }
}

TEST_F(MadeLevel, KeptLevelsComeBackFromTheirFilesAndABrokenFileSaysWhere) {
  LevelPlan p = newPlan("Kept one", 2);
  p.props.push_back(newProp(4, {12, 6}));
  std::string why;
  ASSERT_TRUE(savePlayerLevel(p, why)) << why;
  LevelPlan other = newPlan("Another", 0);
  ASSERT_TRUE(savePlayerLevel(other, why)) << why;
  EXPECT_EQ(playerLevelNames(), (std::vector<std::string>{"Another", "Kept one"}));
  const auto back = loadPlayerLevel("Kept one", why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(*back, p);

  // The file is a level like the shipped ones: the loader takes it as it stands.
  const std::string path = playerLevelsFolder() + "/Kept one.json";
  std::ifstream in(path);
  const nlohmann::json doc = nlohmann::json::parse(in);
  std::vector<eng::content::LoadError> errors;
  EXPECT_TRUE(eng::content::templateFromDocument("Kept one", "kept", doc, errors));

  // A damaged code names the file and the place, and the file stays for the player to mend.
  std::string text = doc.dump();
  const auto at = text.find("TBX1-") + 9;
  text[at] = text[at] == 'x' ? 'y' : 'x';
  std::ofstream(path) << text;
  EXPECT_FALSE(loadPlayerLevel("Kept one", why));
  EXPECT_EQ(why.rfind("levels/Kept one.json: /template/components/2/code: the code is", 0), 0u)
      << why;
  EXPECT_EQ(playerLevelNames().size(), 2u);
  EXPECT_FALSE(loadPlayerLevel("../Kept one", why));
  EXPECT_EQ(why, "levels/../Kept one.json: not a level name");
  ASSERT_TRUE(removePlayerLevel("Another", why)) << why;
  EXPECT_EQ(playerLevelNames(), std::vector<std::string>{"Kept one"});
}

}  // namespace
