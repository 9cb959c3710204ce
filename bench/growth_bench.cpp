// Cost per creature as the roster and the chain grow: the roster's step and the creatures'
// follow step with 10 to 10,000 creatures, all in the chain. Worlds are built in code.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/ui/widgets.h"
#include "game/common/hub.h"
#include "game/followers/minion_behaviour.h"
#include "game/followers/minions_data.h"
#include "game/play/game_master.h"
#include "game/play/minions_list.h"

namespace {

// A hub with the level controller and the roster, a level root listing `n` creatures, and a
// player whose follow point the chain trails. No physics system: the steps are timed alone.
struct ChainWorld {
  eng::World world;
  game::MinionsData* roster = nullptr;
  eng::SceneObject* player = nullptr;
  std::vector<game::MinionBehaviour*> creatures;

  explicit ChainWorld(int n) {
    eng::SceneObject& hub = world.create("MainCamera");
    hub.setTag(game::kHubTag);
    auto& gm = hub.add<game::GameMaster>();
    roster = &hub.add<game::MinionsData>();
    world.create("MinionsText").add<eng::Text>();
    world.create("Score").add<eng::Text>();

    eng::SceneObject& levels = world.create("LevelManager");
    levels.setLocalScale({0.01f, 0.01f, 1});
    eng::SceneObject& root = world.create("Level", &levels);
    auto& list = root.add<game::MinionsList>();
    for (int i = 0; i < n; ++i) {
      eng::SceneObject& w = world.create("W", &root);
      w.setLocalPosition({static_cast<float>(i % 100) * 60, static_cast<float>(i / 100) * 60, 0});
      w.add<eng::Body>().kinematic = true;
      w.add<eng::Collider>().trigger = true;
      auto& c = w.add<game::MinionBehaviour>();
      c.smoothMult = 0.12f;
      creatures.push_back(&c);
      list.minions.emplace_back(&w);
    }
    player = &world.create("Player", &root);
    player->setTag("Player");
    world.create("Visual", player);
    world.create("FollowPoint", player).setLocalPosition({0, 40, 0});
    gm.curLevel = &root;
    gm.player = player;
    gm.minionsCount = n;

    // The roster takes the list; every creature finds the follow point and is collected.
    roster->onLateFrame();
    for (auto* c : creatures) {
      c->onLateFrame();
      c->isCollected = true;
    }
    roster->onStep();
    // Frame time of one physics step, as the follow step reads it inside a step.
    world.frame(0.02f);
  }
};

void setCreatureCounts(benchmark::internal::Benchmark* b) {
  for (int n : {10, 100, 1000, 10000}) b->Arg(n);
}

// One roster step with a full chain; every other step the rear half of the chain is knocked
// loose (loss), and the step after picks it up again (placement).
void BM_RosterStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  ChainWorld w(n);
  bool lose = true;
  for (auto _ : state) {
    if (lose) {
      w.creatures[static_cast<std::size_t>(n / 2)]->lostMinion = true;
    } else {
      // The rear half, dropped by the last step, is touched again by the player.
      for (std::size_t i = static_cast<std::size_t>(n / 2); i < w.creatures.size(); ++i)
        w.creatures[i]->lostMinion = false;
    }
    w.roster->onStep();
    lose = !lose;
  }
  for (auto* c : w.creatures) c->lostMinion = false;
  w.roster->onStep();
  if (!w.roster->minionsCollected.back() || w.creatures.back()->curMinion != n)
    state.SkipWithError("the chain did not fill again");
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RosterStep)->Apply(setCreatureCounts);

// The least any roster that polls its creatures must do per step: look at each chain member's
// flags once. The roster step's cost per creature is compared with this one's at each size.
void BM_CreatureScan(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  ChainWorld w(n);
  std::vector<eng::Ref<game::MinionBehaviour>> chain(w.creatures.begin(), w.creatures.end());
  for (auto _ : state) {
    int flagged = 0;
    for (const auto& c : chain)
      if (const game::MinionBehaviour* m = c.get()) flagged += m->lostMinion + m->isCollected;
    benchmark::DoNotOptimize(flagged);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CreatureScan)->Apply(setCreatureCounts);

// One follow step of every creature in the chain, with the player walking.
void BM_FollowStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  ChainWorld w(n);
  float x = 0;
  for (auto _ : state) {
    x += 0.5f;
    w.player->setLocalPosition({x, 0, 0});
    for (auto* c : w.creatures) c->onStep();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FollowStep)->Apply(setCreatureCounts);

}  // namespace
