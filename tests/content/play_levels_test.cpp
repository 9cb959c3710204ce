// The shipped play scene with each shipped level: what the game's rules expect of the content.
#include <gtest/gtest.h>

#include <string>

#include "content/content_world.h"
#include "engine/audio/audio_source.h"
#include "engine/content/loader.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/platform/data_dir.h"
#include "engine/register.h"
#include "engine/ui/widgets.h"
#include "game/common/hub.h"
#include "game/followers/minion_behaviour.h"
#include "game/followers/minions_data.h"
#include "game/followers/portal_anim.h"
#include "game/followers/sfx_rnd.h"
#include "game/followers/wobblet_sfx.h"
#include "game/play/game_master.h"
#include "game/play/level_manager.h"
#include "game/play/minions_list.h"
#include "game/player/character_controller.h"
#include "game/progress/save_data.h"
#include "game/progress/start_level.h"
#include "game/register.h"

namespace {

// The parameter is an index into the level manager's list. A new instance is built for each index,
// so no level inherits the world another one left behind.
struct PlayLevel : ::testing::TestWithParam<int>, ContentWorld {};

TEST_P(PlayLevel, StartsWithThePlayerOnTheGroundAndEveryWobbletWaiting) {
  // The level is chosen before the scene loads; the sky test below keeps the same order and loads
  // the scene again after choosing.
  game::setStartLevel(world, GetParam());
  ASSERT_TRUE(world.loadSceneNow("GamePlay"));
  eng::SceneObject* hub = game::findHub(world);
  ASSERT_NE(hub, nullptr);
  auto* gm = hub->find<game::GameMaster>();
  ASSERT_NE(gm, nullptr);
  ASSERT_NE(hub->find<game::MinionsData>(), nullptr);
  EXPECT_NE(game::childComponent<game::WobbletSFX>(hub, game::hub::kPickupSound), nullptr);
  EXPECT_NE(game::childComponent<game::SFXRND>(hub, game::hub::kJumpSound), nullptr);
  // These sources are found by child index, so the order of the hub's children matters: moving one
  // out of places 1 to 11 fails here even if it still exists.
  for (std::size_t i = 1; i <= 11; ++i)
    EXPECT_NE(game::childComponent<eng::AudioSource>(hub, i), nullptr) << "hub child " << i;
  EXPECT_NE(world.findByName("MinionsText"), nullptr);
  EXPECT_NE(world.findByName("Score"), nullptr);
  EXPECT_NE(world.findByName("JoystickHandler"), nullptr);

  // Two seconds of game time without input, long enough for the player to drop from its spawn
  // point and settle before the ground check.
  for (int i = 0; i < 120; ++i) world.frame(1.0f / 60);
  ASSERT_TRUE(gm->player);
  auto* pc = gm->player->find<game::CharacterController2D>();
  ASSERT_NE(pc, nullptr);
  EXPECT_TRUE(pc->grounded) << "the player lands on the ground at its spawn point";

  const auto* level = gm->curLevel->find<game::MinionsList>();
  ASSERT_NE(level, nullptr);
  ASSERT_GT(level->minions.size(), 0u);
  // The best score grows with the square of the wobblet count: 5 wobblets must give 5 * 5 * 100 =
  // 2500.
  const int n = static_cast<int>(level->minions.size());
  EXPECT_EQ(level->maxScore, n * n * 100);
  EXPECT_EQ(gm->minionsCount, n);
  ASSERT_TRUE(level->portal);
  EXPECT_NE(level->portal->find<game::PortalAnim>(), nullptr);
  bool finishZone = false;
  // Looks only at the portal's direct children; a finish zone nested deeper would not count.
  for (auto* c : level->portal->children()) finishZone |= c->compareTag("Finish");
  EXPECT_TRUE(finishZone);
  for (const auto& w : level->minions) {
    ASSERT_TRUE(w);
    const auto* b = w->find<game::MinionBehaviour>();
    ASSERT_NE(b, nullptr) << w->name();
    EXPECT_FALSE(b->isCollected) << w->name() << " touches the player at the start";
    EXPECT_FALSE(b->lostMinion) << w->name();
    EXPECT_TRUE(b->player) << w->name() << " found the follow point";
  }
  // The whole string is compared, including the space after the slash, and the count must still be
  // 0.
  EXPECT_EQ(world.findByName("MinionsText")->find<eng::Text>()->text,
            "Wobblets: 0/ " + std::to_string(n));
}

// The indices are listed by hand, so a level added to the game is covered here only once its index
// is added.
INSTANTIATE_TEST_SUITE_P(ShippedLevels, PlayLevel, ::testing::Values(0, 1, 2));

// The sun rides with the camera: a cave has its own light and puts it out before the first
// frame is drawn, while a level under the sky keeps it.
TEST(PlayLevelSky, TheSunShinesUnderTheSkyAndNotInACave) {
  const struct {
    const char* level;
    bool sun;
  } cases[] = {{"levels/Cellar", false}, {"levels/Boing", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    ContentWorld w;
    // This first load only serves to read the level list; the level under test starts with the
    // second load, once its index is known.
    ASSERT_TRUE(w.world.loadSceneNow("GamePlay"));
    const auto* lm = w.world.findComponent<game::LevelManager>();
    ASSERT_NE(lm, nullptr);
    int index = -1;
    // Empty slots are skipped. If nothing matches, index stays -1 and the assertion stops the test
    // before a bad start level is set.
    for (std::size_t i = 0; i < lm->level.size(); ++i)
      if (lm->level[i] && lm->level[i]->name() == c.level) index = static_cast<int>(i);
    ASSERT_GE(index, 0) << "not in the level list";
    game::setStartLevel(w.world, index);
    ASSERT_TRUE(w.world.loadSceneNow("GamePlay"));
    w.world.frame(1.0f / 60);
    const eng::SceneObject* sun = game::findHub(w.world)->findChild("Sun");
    ASSERT_NE(sun, nullptr);
    // Checks the state in the hierarchy, so a sun under a switched-off parent counts as out too.
    EXPECT_EQ(sun->activeInHierarchy(), c.sun);
  }
}

}  // namespace
