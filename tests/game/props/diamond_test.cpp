// The bonus diamond: its one check of the level's bonus record and its pick-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/prefs.h"
#include "engine/platform/temp_dir.h"
#include "game/common/hub.h"
#include "game/play/level_manager.h"
#include "game/play/play_fixture.h"
#include "game/progress/level_records.h"
#include "game/progress/save_data.h"
#include "game/props/diamond.h"

using namespace eng;

namespace {

namespace fs = std::filesystem;

// The same number goes into the level manager and into the record key, so the diamond's lookup and
// the tests' writes meet on one entry.
constexpr int kLevel = 4;

struct DiamondTest : ::testing::Test {
  const log::Capture quiet;  // outlives the world
  TempDir dir;               // outlives the world, whose store closes in it
  testplay::PlayWorld play{0};
  World& world = play.world;
  Physics& physics = Physics::install(world);
  game::SaveData* data = nullptr;

  // The data folder is set before the save data is created, so that nothing is kept outside the
  // temporary folder. The manager is built deferred and activated only once it is disabled and
  // numbered.
  DiamondTest() {
    platform::Folders::of(world).setData(dir.path());
    data = &world.create("GameData").add<game::SaveData>();
    SceneObject& lm = world.createDeferred("Manager");
    auto& manager = lm.add<game::LevelManager>();
    manager.setEnabled(false);  // only its number is read
    manager.curLev = kLevel;
    world.activateTree(lm);
    play.gm->levelManager.reset(&lm);
  }
  ~DiamondTest() override { world.clear(); }

  // Built deferred so that the collider and the spark template are in place before the diamond's
  // components start.
  SceneObject& diamond(Vec3 at) {
    SceneObject& d = world.createDeferred("Diamond", play.levelRoot);
    d.setLocalPosition(at);
    auto& c = d.add<Collider>();
    c.size = {60, 60};
    c.trigger = true;
    c.layer = 2;
    d.add<game::Diamond>().spark = std::make_shared<testplay::CodeTemplate>(
        "Spark", [](World& w) { return &w.createDeferred("Spark"); });
    world.activateTree(d);
    return d;
  }
  SceneObject& toucher(const char* tag, Vec3 at) {
    SceneObject& p = world.create("Toucher", play.levelRoot);
    p.setTag(tag);
    p.setLocalPosition(at);
    p.add<Collider>().size = {90, 100};
    return p;
  }
  // Counts direct children of the level root only, so a spark must be made beside the diamond, not
  // under it, to be found.
  std::size_t named(const char* name) const {
    std::size_t n = 0;
    for (SceneObject* c : play.levelRoot->children()) n += c->name() == name;
    return n;
  }
  void frames(int n) { play.frames(n); }
};

// 48 frames end just short of the second and 4 more pass it, which pins the check between the two.
TEST_F(DiamondTest, RemovesItselfOneSecondAfterTheStartOnlyWhenTheRecordIsExactlyOne) {
  // The case without an entry has to come first: once a later case has written the key, it stays
  // for the rest of the loop.
  struct Case {
    int record;  // -1: no entry
    bool removed;
  } cases[] = {{-1, false}, {1, true}, {0, false}, {2, false}};
  auto& prefs = platform::Prefs::of(world);
  const std::string key = game::bonusRecordKey(kLevel);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    if (c.record >= 0) prefs.setInt(key, c.record);
    diamond({0, 0, 0});
    frames(48);
    EXPECT_EQ(named("Diamond"), 1u) << "not before 1 s";
    frames(4);
    EXPECT_EQ(named("Diamond"), c.removed ? 0u : 1u);
    // A diamond that survived its case must go before the next one is made, or the count of 1
    // would be wrong there.
    for (SceneObject* d : play.levelRoot->children())
      if (d->name() == "Diamond") world.destroy(*d);
    frames(1);
  }
}

// 60 frames take the diamond past its check before the record becomes 1. The 100 frames after that
// would show a check that repeats.
TEST_F(DiamondTest, ARecordWrittenAfterTheCheckDoesNotRemoveItInThisPlay) {
  diamond({0, 0, 0});
  frames(60);
  platform::Prefs::of(world).setInt(game::bonusRecordKey(kLevel), 1);
  frames(100);
  EXPECT_EQ(named("Diamond"), 1u);
}

TEST_F(DiamondTest, PlayerPicksItUpOnceLeavingOneSparkAtItsPlace) {
  diamond({500, 200, 0});
  toucher("Enemy", {500, 200, 0});
  frames(5);
  EXPECT_EQ(named("Diamond"), 1u) << "only the player picks it up";
  EXPECT_EQ(data->diamonds, 0);

  toucher("Player", {500, 200, 0});
  frames(1);  // the contact, then the pick-up in the same frame's frame step
  frames(1);
  EXPECT_EQ(named("Diamond"), 0u);
  EXPECT_EQ(data->diamonds, 1);
  ASSERT_EQ(named("Spark"), 1u);
  // The template sets neither place nor scale, so both values here must come from the pick-up.
  for (SceneObject* s : play.levelRoot->children())
    if (s->name() == "Spark") {
      EXPECT_EQ(s->localPosition(), (Vec3{500, 200, 0}));
      EXPECT_EQ(s->localScale(), (Vec3{60, 60, 60}));
    }
  const auto* sound = play.sounds[game::hub::kDiamondSound];
  EXPECT_EQ(sound->playCount(), 1);
  EXPECT_GE(sound->pitch, 1.5f);
  EXPECT_LE(sound->pitch, 2.2f);
  // The player still stands on the spot, so a second pick-up would show in the count or in a
  // second spark.
  frames(10);
  EXPECT_EQ(data->diamonds, 1);
  EXPECT_EQ(named("Spark"), 1u);
}

}  // namespace
