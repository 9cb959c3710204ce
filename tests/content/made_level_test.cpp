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
#include "game/making/plan_check.h"
#include "game/making/plan_editor.h"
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

int kindOf(std::string_view templ) {
  for (std::size_t k = 0; k < propKinds().size(); ++k)
    if (templ == propKinds()[k].templ) return static_cast<int>(k);
  ADD_FAILURE() << "no prop kind for " << templ;
  return 0;
}

const nlohmann::json* childNamed(const nlohmann::json& level, const std::string& name) {
  for (const nlohmann::json& c : level["template"]["children"])
    if (c.value("name", "") == name) return &c;
  return nullptr;
}

TEST_F(MadeLevel, DronesFlyTheirOwnPathsAndMonsterPitsStandOverTheirGap) {
  PlanEditor ed(newPlan("Patrols", 0));
  ed.setTool(Tool::Prop);
  ed.setPropKind(kindOf("DronePatrol"));
  ed.press({14, 8});
  ed.release();
  ed.setPropValue(0, 5);   // reach 500
  ed.setPropValue(1, 1);   // flies up
  ed.setPropValue(2, 20);  // speed 2
  ed.setPropKind(kindOf("MonsterPit"));
  ed.press({25, 6});
  ed.release();
  const LevelPlan& p = ed.plan();
  ASSERT_EQ(planProblem(p), "");
  for (int c = 24; c <= 26; ++c)
    for (int r = 0; r < 6; ++r) EXPECT_EQ(p.at({c, r}), Tile::Empty) << c << ", " << r;
  EXPECT_EQ(p.at({23, 5}), Tile::Ground);
  EXPECT_TRUE(checkPlan(p).empty()) << "a fall into the pit ends in its abyss";

  std::string why;
  const auto back = decodeShareCode(encodeShareCode(p), why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(*back, p);

  const nlohmann::json level = writeLevel(p);
  const nlohmann::json* path = childNamed(level, "Drone1Path");
  const nlohmann::json* drone = childNamed(level, "Drone1");
  const nlohmann::json* pit = childNamed(level, "MonsterPit2");
  ASSERT_TRUE(path && drone && pit);
  EXPECT_EQ((*drone)["instance"], "DronePatrol");
  EXPECT_EQ((*drone)["position"], nlohmann::json::array({1450, -100}));
  EXPECT_EQ((*drone)["overrides"]["FollowPath"]["MyPath"], "../Drone1Path");
  EXPECT_EQ((*drone)["overrides"]["FollowPath"]["Speed"], 2);
  EXPECT_EQ((*path)["children"][0]["position"], nlohmann::json::array({1450, -100}));
  EXPECT_EQ((*path)["children"][1]["position"], nlohmann::json::array({1450, 400}));
  EXPECT_EQ((*pit)["position"], nlohmann::json::array({2550, -350})) << "on the floor's top";

  // In play the drone leaves its first point up its path.
  ASSERT_TRUE(PlayedLevel::of(world).start(p, PlayedLevel::From::Menu, why)) << why;
  ASSERT_TRUE(world.loadSceneNow("GamePlay"));
  for (int i = 0; i < 60; ++i) world.frame(1.0f / 60);
  const eng::SceneObject* flying = world.findByName("Drone1");
  ASSERT_NE(flying, nullptr);
  EXPECT_NEAR(flying->position().x, 14.5f, 0.01f);
  EXPECT_GT(flying->position().y, -0.95f);
}

TEST_F(MadeLevel, PlaysInThePlaySceneWithoutChangingTheListedLevel) {
  LevelPlan p = newPlan("Plays", 1);
  p.creatures.push_back({8, 6});
  ASSERT_TRUE(world.loadSceneNow("Menu"));
  game::SaveData* data = game::SaveData::of(world);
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
  auto& prefs = eng::platform::Prefs::of(world);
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
  ASSERT_TRUE(savePlayerLevel(world, p, why)) << why;
  LevelPlan other = newPlan("Another", 0);
  ASSERT_TRUE(savePlayerLevel(world, other, why)) << why;
  EXPECT_EQ(playerLevelNames(world), (std::vector<std::string>{"Another", "Kept one"}));
  const auto back = loadPlayerLevel(world, "Kept one", why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(*back, p);

  // The file is a level like the shipped ones: the loader takes it as it stands.
  const std::string path = playerLevelsFolder(world) + "/Kept one.json";
  std::ifstream in(path);
  const nlohmann::json doc = nlohmann::json::parse(in);
  std::vector<eng::content::LoadError> errors;
  EXPECT_TRUE(eng::content::templateFromDocument("Kept one", "kept", doc, errors));

  // A damaged code names the file and the place, and the file stays for the player to mend.
  std::string text = doc.dump();
  const auto at = text.find("TBX1-") + 9;
  text[at] = text[at] == 'x' ? 'y' : 'x';
  std::ofstream(path) << text;
  EXPECT_FALSE(loadPlayerLevel(world, "Kept one", why));
  EXPECT_EQ(why.rfind("levels/Kept one.json: /template/components/2/code: the code is", 0), 0u)
      << why;
  EXPECT_EQ(playerLevelNames(world).size(), 2u);
  EXPECT_FALSE(loadPlayerLevel(world, "../Kept one", why));
  EXPECT_EQ(why, "levels/../Kept one.json: not a level name");
  ASSERT_TRUE(removePlayerLevel(world, "Another", why)) << why;
  EXPECT_EQ(playerLevelNames(world), std::vector<std::string>{"Kept one"});
}

TEST_F(MadeLevel, NamesThatDifferOnlyInCaseNeverShareAFile) {
  // Where the file system ignores case, "Hills" and "HILLS" are one file: saving or keeping a
  // level under either name must leave the other level as it was.
  LevelPlan hills = newPlan("Hills", 1);
  hills.props.push_back(newProp(4, {12, 6}));
  std::string why;
  ASSERT_TRUE(savePlayerLevel(world, hills, why)) << why;

  LevelPlan shouting = newPlan("HILLS", 2);
  EXPECT_FALSE(savePlayerLevel(world, shouting, why));
  EXPECT_EQ(why, "a level named Hills is kept already");

  LevelPlan linked = newPlan("hills", 0);
  ASSERT_TRUE(keepPlayerLevel(world, linked, why)) << why;
  EXPECT_EQ(linked.name, "hills 2");
  LevelPlan again = newPlan("hills", 0);
  ASSERT_TRUE(keepPlayerLevel(world, again, why)) << why;
  EXPECT_EQ(again.name, "hills 2") << "the same level is kept once";

  const auto back = loadPlayerLevel(world, "Hills", why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(*back, hills);
  hills.theme = 0;
  EXPECT_TRUE(savePlayerLevel(world, hills, why)) << "its own name still saves: " << why;
  EXPECT_EQ(playerLevelNames(world), (std::vector<std::string>{"Hills", "hills 2"}));

  // A fresh level's name is free in any case.
  ASSERT_TRUE(savePlayerLevel(world, newPlan("level 1", 0), why)) << why;
  EXPECT_EQ(freshLevelName(world), "Level 2");
}

}  // namespace
