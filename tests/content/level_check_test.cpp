// Every level of the LevelManager list: it loads, the player lands at its spawn point, its portal
// has a delivery zone, its creatures are distinct Wobblets that the player can reach, and it has
// its two committed replays (every creature in one delivery, and a completion in several).
// The replays themselves run as the Replay.* tests.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "content/content_world.h"
#include "engine/content/loader.h"
#include "engine/core/asset.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/platform/data_dir.h"
#include "engine/register.h"
#include "game/common/hub.h"
#include "game/followers/finish_follow.h"
#include "game/followers/minion_behaviour.h"
#include "game/followers/portal_anim.h"
#include "game/making/reach_estimate.h"
#include "game/menus/load_level.h"
#include "game/play/game_master.h"
#include "game/play/level_manager.h"
#include "game/play/minions_list.h"
#include "game/player/character_controller.h"
#include "game/progress/start_level.h"
#include "game/props/diamond.h"
#include "game/props/hazards.h"
#include "game/register.h"

namespace levelcheck = game::levelcheck;

namespace {

namespace fs = std::filesystem;
using levelcheck::Gadget;
using levelcheck::LevelShape;
using levelcheck::Surface;
using levelcheck::Target;

constexpr float kFrame = 1.0f / 60;
// Seconds of play over which moving solids are sampled for their surfaces.
constexpr int kSampleFrames = 600;
constexpr int kSampleEvery = 10;
constexpr float kSame = 0.05f;  // world units within which two sampled surfaces are one
// Local heights (level units) the lift and the bonus-area drop put the player at.
constexpr float kLiftHeight = -300;
constexpr float kBonusDropHeight = -700;
constexpr float kTurboSpeedUp = 2.5f;
// The layer of the Wobblets' solid bodies, which meets only the ground (GamePlay.json).
constexpr int kGroundOnlyLayer = 3;

void walk(eng::SceneObject* o, const std::function<void(eng::SceneObject&)>& f) {
  if (!o) return;
  f(*o);
  for (eng::SceneObject* c : o->children()) walk(c, f);
}

// The level list, read from the play scene as the game reads it.
std::vector<std::string> levelList() {
  ContentWorld w;
  if (!w.world.loadSceneNow("GamePlay")) return {};
  const auto* lm = w.world.findComponent<game::LevelManager>();
  std::vector<std::string> out;
  if (lm)
    for (const auto& t : lm->level) out.push_back(t ? t->name() : "");
  return out;
}

std::string fileOf(const std::string& templateName) {
  return templateName.substr(templateName.rfind('/') + 1);
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool solid(const eng::Collider& c) { return !c.trigger && c.layer == 0 && c.isActiveAndEnabled(); }

// What ends a fall as it stands now: solid boxes and the zones whose touch is a hit.
std::vector<levelcheck::Box> catchers(eng::SceneObject* level) {
  std::vector<levelcheck::Box> out;
  walk(level, [&](eng::SceneObject& o) {
    const bool hit = o.compareTag("Enemy") || o.compareTag("SteamPipe");
    for (const auto& c : o.components())
      if (auto* col = dynamic_cast<eng::Collider*>(c.get());
          col && col->isActiveAndEnabled() && (solid(*col) || (col->trigger && hit)))
        out.push_back({col->worldCenter(), col->worldHalfSize()});
  });
  return out;
}

// Keeps the boxes of `kept` that `now` holds too: what moves or switches off drops out.
void keepStill(std::vector<levelcheck::Box>& kept, const std::vector<levelcheck::Box>& now) {
  std::erase_if(kept, [&](const levelcheck::Box& b) {
    return std::none_of(now.begin(), now.end(), [&](const levelcheck::Box& n) {
      return std::fabs(n.centre.x - b.centre.x) < kSame &&
             std::fabs(n.centre.y - b.centre.y) < kSame && std::fabs(n.half.x - b.half.x) < kSame &&
             std::fabs(n.half.y - b.half.y) < kSame;
    });
  });
}

// The inner faces of the level's end walls, in world units.
bool wallsOf(eng::SceneObject* level, float& left, float& right) {
  int found = 0;
  for (eng::SceneObject* c : level->children()) {
    const auto* box = c->find<eng::Collider>();
    if (!box) continue;
    if (c->name() == "WallLeft") left = box->worldCenter().x + box->worldHalfSize().x, ++found;
    if (c->name() == "WallRight") right = box->worldCenter().x - box->worldHalfSize().x, ++found;
  }
  return found == 2;
}

// Adds the top of every solid box of the level as it stands now; a surface covered by
// another box within the player's height is cut there.
void addSurfaces(eng::SceneObject* level, std::vector<Surface>& out, float headroom) {
  std::vector<std::pair<eng::Vec2, eng::Vec2>> boxes;
  walk(level, [&](eng::SceneObject& o) {
    for (const auto& c : o.components())
      if (auto* col = dynamic_cast<eng::Collider*>(c.get()); col && solid(*col))
        boxes.push_back({col->worldCenter(), col->worldHalfSize()});
  });
  for (const auto& [c, h] : boxes) {
    const float top = c.y + h.y;
    std::vector<std::pair<float, float>> spans{{c.x - h.x, c.x + h.x}};
    for (const auto& [c2, h2] : boxes) {
      if (c2.y - h2.y >= top + headroom || c2.y + h2.y <= top + 0.01f) continue;
      std::vector<std::pair<float, float>> cut;
      for (auto [a, b] : spans) {
        const float l = c2.x - h2.x, r = c2.x + h2.x;
        if (r <= a || l >= b) {
          cut.push_back({a, b});
          continue;
        }
        if (l > a) cut.push_back({a, l});
        if (r < b) cut.push_back({r, b});
      }
      spans = cut;
    }
    for (auto [a, b] : spans) {
      if (b - a <= 0.1f) continue;
      // A surface that stood still since the last sample is there already.
      const bool known = std::any_of(out.begin(), out.end(), [&](const Surface& f) {
        return std::fabs(f.x0 - a) < kSame && std::fabs(f.x1 - b) < kSame &&
               std::fabs(f.top - top) < kSame;
      });
      if (!known) out.push_back({a, b, top});
    }
  }
}

class ShippedLevel : public ::testing::TestWithParam<int> {};

TEST_P(ShippedLevel, IsCompleteReachableAndReplayed) {
  const int index = GetParam();
  const std::vector<std::string> list = levelList();
  ASSERT_LT(index, static_cast<int>(list.size()));
  const std::string file = fileOf(list[index]);
  SCOPED_TRACE(list[index]);

  ContentWorld w;
  game::setStartLevel(w.world, index);
  ASSERT_TRUE(w.world.loadSceneNow("GamePlay"));
  eng::SceneObject* hub = game::findHub(w.world);
  ASSERT_NE(hub, nullptr);
  auto* gm = hub->find<game::GameMaster>();
  ASSERT_NE(gm, nullptr);
  w.world.frame(kFrame);
  ASSERT_TRUE(gm->player) << "no player spawned";
  ASSERT_TRUE(gm->curLevel);
  eng::SceneObject* level = gm->curLevel.get();
  const auto* desc = level->find<game::MinionsList>();
  ASSERT_NE(desc, nullptr) << "the level root has no MinionsList";
  auto* pc = gm->player->find<game::CharacterController2D>();
  ASSERT_NE(pc, nullptr);

  // Portal and its delivery zone.
  ASSERT_TRUE(desc->portal) << "no portal";
  EXPECT_NE(desc->portal->find<game::PortalAnim>(), nullptr);
  std::vector<Target> targets;
  walk(desc->portal.get(), [&](eng::SceneObject& o) {
    if (!o.compareTag("Finish")) return;
    if (auto* zone = o.find<eng::Collider>(); zone && zone->trigger)
      targets.push_back({"the portal", zone->worldCenter(), zone->worldHalfSize()});
  });
  ASSERT_EQ(targets.size(), 1u) << "the portal needs one trigger zone tagged Finish";

  // Creatures: distinct Wobblets of this level, waiting at the start.
  ASSERT_FALSE(desc->minions.empty());
  std::set<const eng::SceneObject*> distinct;
  for (const auto& m : desc->minions) {
    ASSERT_TRUE(m) << "an empty entry in MinionsList.minions";
    EXPECT_TRUE(distinct.insert(m.get()).second) << m->name() << " is listed twice";
    EXPECT_NE(m->find<game::MinionBehaviour>(), nullptr) << m->name() << " is not a Wobblet";
    EXPECT_NE(m->find<game::FinishFollow>(), nullptr) << m->name() << " is not a Wobblet";
    const auto* box = m->find<eng::Collider>();
    ASSERT_NE(box, nullptr) << m->name();
    targets.push_back({m->name(), box->worldCenter(), box->worldHalfSize()});
  }
  const int n = static_cast<int>(desc->minions.size());
  EXPECT_EQ(desc->maxScore, n * n * 100);

  // Gadgets and the bonus area.
  LevelShape shape;
  bool bonusEntrance = false, bonusArea = false, diamond = false;
  const float toWorld = level->lossyScale().x;
  walk(level, [&](eng::SceneObject& o) {
    const auto* zone = o.find<eng::Collider>();
    if (o.find<game::Diamond>()) {
      diamond = true;
      if (zone)
        targets.push_back({"the diamond " + o.name(), zone->worldCenter(), zone->worldHalfSize()});
    }
    if (!zone || !zone->trigger) return;
    const eng::Vec2 c = zone->worldCenter(), h = zone->worldHalfSize();
    if (o.compareTag("Teleport"))
      if (const auto* pad = o.find<game::Teleport>(); pad && pad->tp2)
        shape.gadgets.push_back({c, h, pad->tp2->position().xy()});
    if (o.compareTag("SteamPipeUp")) shape.gadgets.push_back({c, h, {c.x, kLiftHeight * toWorld}});
    if (o.compareTag("BonusArea")) {
      bonusEntrance = true;
      shape.gadgets.push_back({c, h, {c.x, kBonusDropHeight * toWorld}});
    }
    if (o.compareTag("EnteredBonusArea")) {
      bonusArea = true;
      targets.push_back({"the bonus area", c, h});
    }
    // A jump taken at the end of a turbo strip (toward +x) is lower, the pushed body falling
    // faster, but about two and a half times as fast.
    if (o.compareTag("Turbo"))
      shape.gadgets.push_back(
          {c, h, {c.x + h.x, c.y - h.y}, pc->jumpHeight / 2, pc->speed * 0.8f * kTurboSpeedUp});
    if (o.compareTag("Spring"))
      shape.gadgets.push_back({c, h, {c.x, c.y - h.y}, pc->jumpHeight * pc->springHeight});
  });
  if (bonusEntrance || bonusArea) {
    EXPECT_TRUE(bonusEntrance && bonusArea && diamond)
        << "a bonus area needs its entrance (BonusArea), the area (EnteredBonusArea) and a diamond";
    EXPECT_TRUE(desc->bonusAreaDown || desc->freeView)
        << "the camera must follow into the bonus area";
  }

  // The player stands at the spawn point.
  for (int i = 0; i < 90; ++i) w.world.frame(kFrame);
  EXPECT_TRUE(pc->grounded) << "the player does not land at its spawn point";
  shape.spawn = gm->player->position().xy();
  // From here the player meets nothing but the ground, so no hazard ends the sampling run.
  if (auto* box = gm->player->find<eng::Collider>()) box->layer = kGroundOnlyLayer;

  // Reachability over the solids as they move for a while.
  const eng::Physics* physics = eng::Physics::of(w.world);
  ASSERT_NE(physics, nullptr);
  shape.moves.gravity = std::fabs(physics->gravity().y);
  shape.moves.jumpHeight = pc->jumpHeight;
  shape.moves.runSpeed = pc->speed * 0.8f;
  std::vector<levelcheck::Box> still = catchers(level);
  for (int f = 0; f <= kSampleFrames; ++f) {
    if (f % kSampleEvery == 0) {
      addSurfaces(level, shape.surfaces, 2 * shape.moves.halfHeight);
      keepStill(still, catchers(level));
    }
    w.world.frame(kFrame);
  }
  for (const std::string& t : levelcheck::unreachable(shape, targets))
    ADD_FAILURE() << t << " looks out of reach from the spawn point";

  // Every fall out of the level ends in a hit: below every gap and past every edge of the
  // ground, a kill zone.
  float left = 0, right = 0;
  if (!wallsOf(level, left, right)) {
    ADD_FAILURE() << list[index] << ".json: /template/children: no WallLeft and WallRight";
  } else {
    const float feet = shape.spawn.y - shape.moves.halfHeight;
    for (const levelcheck::Span& open :
         levelcheck::openFalls(still, left, right, feet, 2 * shape.moves.halfWidth))
      ADD_FAILURE() << list[index] << ".json: /template/children: a fall between x = "
                    << std::lround(open.x0 / toWorld) << " and " << std::lround(open.x1 / toWorld)
                    << " leaves the level without a hit: no kill zone under it";
  }

  // Its two replays, at this place in the list.
  const fs::path replays = fs::path(eng::Assets::root()) / "replays";
  const std::string levelLine = "\nlevel " + std::to_string(index) + "\n";
  const std::string full = readFile(replays / (file + ".replay"));
  ASSERT_FALSE(full.empty()) << "no replays/" << file << ".replay";
  EXPECT_NE(full.find(levelLine), std::string::npos) << file << ".replay plays another level";
  EXPECT_NE(full.find("\nexpect score == " + std::to_string(desc->maxScore) + "\n"),
            std::string::npos)
      << file << ".replay must deliver every creature at once";
  const std::string split = readFile(replays / (file + "-split.replay"));
  ASSERT_FALSE(split.empty()) << "no replays/" << file << "-split.replay";
  EXPECT_NE(split.find(levelLine), std::string::npos)
      << file << "-split.replay plays another level";
  EXPECT_NE(split.find("\nexpect delivered == " + std::to_string(n) + "\n"), std::string::npos)
      << file << "-split.replay must deliver every creature";
  for (const std::string* r : {&full, &split})
    EXPECT_NE(r->find("\nexpect completionRequested == true\n"), std::string::npos);
}

// The length of the list, read straight from the scene file so that every place gets a test.
int listedLevels() {
  std::ifstream in(fs::path(eng::Assets::root()) / "scenes" / "GamePlay.json");
  const nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
  if (scene.is_discarded()) return 0;
  for (const auto& o : scene.value("objects", nlohmann::json::array()))
    for (const auto& c : o.value("components", nlohmann::json::array()))
      if (c.value("type", "") == "LevelManager")
        return static_cast<int>(c.value("level", nlohmann::json::array()).size());
  return 0;
}

INSTANTIATE_TEST_SUITE_P(List, ShippedLevel, ::testing::Range(0, listedLevels()));

// The game as a whole: enough levels, bonus areas, and level buttons whose requirements a
// player with two stars on most levels meets.
TEST(ShippedGame, TwentyLevelsOnTheLevelSelectWithRisingRequirements) {
  const std::vector<std::string> list = levelList();
  EXPECT_GE(list.size(), 20u);
  std::set<std::string> names(list.begin(), list.end());
  EXPECT_EQ(names.size(), list.size()) << "a level is listed twice";

  ContentWorld w;
  ASSERT_TRUE(w.world.loadSceneNow("Menu"));
  std::map<int, int> required;  // level number -> stars to unlock
  for (eng::SceneObject* root : w.world.roots())
    walk(root, [&](eng::SceneObject& o) {
      if (const auto* b = o.find<game::LoadLevel>()) {
        EXPECT_TRUE(required.emplace(b->curLev, b->starsToUnlock).second)
            << "two buttons for level " << b->curLev;
      }
    });
  ASSERT_GE(required.size(), 20u);
  int before = 0;
  for (const auto& [lev, stars] : required) {
    EXPECT_LT(lev, static_cast<int>(list.size())) << "a button for a level that does not exist";
    EXPECT_GE(stars, before) << "level " << lev << " asks for fewer stars than the one before";
    // Two stars on every earlier level open it.
    EXPECT_LE(stars, 2 * lev) << "level " << lev;
    before = stars;
  }
  EXPECT_EQ(required.begin()->second, 0) << "the first level is open from the start";
}

}  // namespace
