// Benchmarks on the shipped content: a whole frame of play, and the physics step against a
// bare Box2D world with the same bodies, for the busiest shipped level and the stress level.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "alloc_count.h"
#include "bare_box2d.h"
#include "benches.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_impl.h"
#include "game/play/level_manager.h"
#include "play_run.h"

namespace bench {

namespace {

constexpr int kFirstSecond = 120;  // frames at 120 Hz before anything is timed
constexpr float kStep = 0.02f;     // the engine's fixed physics step

void startPlaying(benchmark::State& state, PlayRun& run) {
  run.frames(kFirstSecond);
  if (!run.playing()) state.SkipWithError("the level stopped in its first second");
}

// One frame of play, headless without drawing: input, hooks, physics steps as they fall due,
// timers, audio, UI, the save file.
void frameOfPlay(benchmark::State& state, PlaySetup setup) {
  PlayRun run(setup);
  startPlaying(state, run);
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    const AllocationScope scope;
    run.frame();
    allocations += scope.count();
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["objects"] = static_cast<double>(run.objects());
  state.counters["level"] = setup.level;
  if (!run.playing()) state.SkipWithError("play stopped during the run");
}

void countBodies(benchmark::State& state, const b2World& w) {
  state.counters["bodies"] = w.GetBodyCount();
  int fixtures = 0;
  for (const b2Body* b = w.GetBodyList(); b; b = b->GetNext())
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++fixtures;
  state.counters["fixtures"] = fixtures;
}

// The engine's physics step: sync from the scene, Box2D step, write-back, trigger and
// collision tracking, callbacks.
void physicsStepEngine(benchmark::State& state, PlaySetup setup) {
  PlayRun run(setup);
  startPlaying(state, run);
  eng::Physics& physics = *eng::Physics::of(run.world());
  const eng::Physics::Impl& internals = eng::PhysicsInternals::of(physics);
  countBodies(state, *internals.world);
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    const AllocationScope scope;
    physics.physicsStep(run.world(), kStep);
    allocations += scope.count();
  }
  state.counters["allocs_per_step"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["trigger_pairs"] = static_cast<double>(internals.triggerPairs.size());
}

// Box2D alone, stepped with the engine's settings, on a copy of the same bodies and fixtures.
void physicsStepBare(benchmark::State& state, PlaySetup setup) {
  PlayRun run(setup);
  startPlaying(state, run);
  const eng::Physics::Impl& physics = eng::PhysicsInternals::of(*eng::Physics::of(run.world()));
  const std::unique_ptr<b2World> bare = copyWorld(*physics.world, layerFilter(physics));
  countBodies(state, *bare);
  for (auto _ : state) bare->Step(kStep, 8, 3);
}

struct Busiest {
  int level = 0;
  std::string name;
};

// The shipped level with the most scene objects once it is running.
Busiest busiestLevel() {
  Busiest best;
  std::size_t most = 0;
  const int count = shippedLevelCount();
  for (int i = 0; i < count; ++i) {
    PlayRun run({.level = i});
    run.frames(2);
    if (run.objects() <= most) continue;
    most = run.objects();
    const auto* lm = run.world().findComponent<game::LevelManager>();
    best = {i,
            std::filesystem::path(lm->level[static_cast<std::size_t>(i)]->name()).stem().string()};
  }
  return best;
}

}  // namespace

void registerContentBenchmarks() {
  const Busiest busiest = busiestLevel();
  const PlaySetup typical{.level = busiest.level};
  const PlaySetup stress{.level = busiest.level, .stress = true};
  for (const auto& [label, setup] :
       {std::pair{busiest.name, typical}, std::pair{std::string("Stress"), stress}}) {
    benchmark::RegisterBenchmark(("BM_Frame/" + label).c_str(), frameOfPlay, setup);
    PlaySetup noSave = setup;
    noSave.saveFile = false;
    benchmark::RegisterBenchmark(("BM_Frame/" + label + "NoSave").c_str(), frameOfPlay, noSave);
    benchmark::RegisterBenchmark(("BM_PhysicsStep_Engine/" + label).c_str(), physicsStepEngine,
                                 setup);
    benchmark::RegisterBenchmark(("BM_PhysicsStep_Bare/" + label).c_str(), physicsStepBare, setup);
  }
}

}  // namespace bench
