// Benchmarks that play: every shipped replay and the stress level, driven a frame at a time,
// and frames that write to storage (timeWrites). Each replay is played twice: once with only the
// frames timed and the heap allocations counted, once with the physics step timed inside the
// frame against Box2D's own measure of the same steps (b2World::GetProfile) and against a plain
// Box2D world whose bodies move as the game's did. Prints one JSON line per case; tools/bench runs
// this several times and takes medians.
//
//     tumbix_play_bench [--quick] [--only NAME] [--alloc-stacks N]
#include <execinfo.h>
#include <link.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "alloc_count.h"
#include "app/session.h"
#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/input/replay.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_impl.h"
#include "engine/platform/prefs.h"
#include "game/play/replay_fields.h"
#include "game/progress/save_data.h"
#include "mirror_world.h"
#include "play_run.h"
#include "temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFirstSecond = 1.0f;  // seconds of play before anything is counted
constexpr int kStressFrames = 1200;   // timed frames of the stress level (10 s at 120 Hz)
constexpr int kQuickFrames = 60;      // frames after the first second in a quick run
constexpr int kWriteFrames = 2400;    // timed frames of the writes case (20 s at 120 Hz)
constexpr int kWriteEvery = 20;       // frames from one write of each kind to the next

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// One case: a way to start a run and play its frames.
struct Case {
  std::string name, kind;  // kind: "replay", "stress" or "writes"
  std::string replay;      // the replay file
  int frames = 0;          // stress: frames to play after the first second
};

// Something that plays frame by frame: a replay's session, or the stress level's walk.
class Player {
 public:
  explicit Player(const Case& c) {
    if (c.kind == "stress") {
      run_ = std::make_unique<bench::PlayRun>(
          bench::PlaySetup{.level = stressLevel(), .stress = true});
      return;
    }
    tumbix::Options o;
    o.headless = true;
    o.replay = c.replay;
    o.dataDir = data_.path();
    int code = 0;
    session_ = tumbix::Session::start(o, code);
    if (!session_) throw std::runtime_error(c.replay + ": the replay did not start");
  }
  eng::World& world() { return run_ ? run_->world() : session_->world(); }
  // False once the run is over.
  bool frame() {
    if (run_) {
      run_->frame();
      return true;
    }
    return session_->frame();
  }
  // The replay's summary meets its expectations (true for the stress level).
  bool expected(const std::string& replay) {
    if (!session_) return true;
    eng::Replay r;
    std::string error;
    if (!eng::loadReplay(replay, r, error, game::kReplayFields)) return false;
    return eng::checkExpectations(r.expectations, session_->summary()).empty();
  }
  static int stressLevel() {
    static const int level = [] {
      // The busiest shipped level: the most scene objects once running.
      int best = 0;
      std::size_t most = 0;
      for (int i = 0; i < bench::shippedLevelCount(); ++i) {
        bench::PlayRun run({.level = i});
        run.frames(2);
        if (run.objects() > most) most = run.objects(), best = i;
      }
      return best;
    }();
    return level;
  }

 private:
  bench::TempDir data_;
  std::unique_ptr<tumbix::Session> session_;
  std::unique_ptr<bench::PlayRun> run_;
};

// Marks the start and the end of the physics step inside the frame: systems run in order, and
// the physics system's is 0.
class StepMark final : public eng::System {
 public:
  StepMark(int order, std::function<void()> at) : order_(order), at_(std::move(at)) {}
  int order() const override { return order_; }
  void physicsStep(eng::World&, float) override { at_(); }

 private:
  int order_;
  std::function<void()> at_;
};

// Notes that a scene was loaded: such a frame builds a whole scene and is counted apart, with
// the next.
class LoadMark final : public eng::System {
 public:
  explicit LoadMark(bool& loaded) : loaded_(loaded) {}
  void sceneLoaded(eng::World&) override { loaded_ = true; }

 private:
  bool& loaded_;
};

struct PhysicsFigures {
  double engine = 0, box2d = 0, bare = 0;  // seconds, over the counted steps
  long long steps = 0;
  std::uint64_t corrections = 0;
  double bodies = 0, fixtures = 0;  // at the last counted step
};

bool gAfterFirstSecond = false;
int gStacksLeft = 0;
std::thread::id gFrameThread;  // the writer threads' allocations are not the frame's
std::vector<std::string>
    gFrameStacks;  // this frame's, printed once it is known not to load a scene

void noteStack() {
  if (std::this_thread::get_id() != gFrameThread || !gAfterFirstSecond) return;
  if (gFrameStacks.size() >= static_cast<std::size_t>(std::max(gStacksLeft, 0))) return;
  void* frames[24];
  const int n = backtrace(frames, 24);
  // Offsets into the binary, for addr2line -f -C -e tumbix_play_bench.
  const auto base = reinterpret_cast<std::uintptr_t>(
      reinterpret_cast<const link_map*>(dlopen(nullptr, RTLD_NOW | RTLD_NOLOAD))->l_addr);
  std::string line;
  char hex[24];
  for (int i = 2; i < n; ++i) {
    std::snprintf(hex, sizeof hex, " 0x%zx", reinterpret_cast<std::uintptr_t>(frames[i]) - base);
    line += hex;
  }
  gFrameStacks.push_back(std::move(line));
}

// Prints the frame's stacks, unless the frame starts a scene (its allocations are counted apart).
// `sinceLoad`: frames played since the last scene load (-1: none since the start).
void endFrameStacks(const std::string& name, bool starts, int sinceLoad) {
  const bench::AllocationsUncounted mine;
  if (!starts)
    for (const std::string& s : gFrameStacks) {
      std::fprintf(stderr, "allocation in %s, frame %d after a load:%s\n", name.c_str(), sinceLoad,
                   s.c_str());
      --gStacksLeft;
    }
  gFrameStacks.clear();
}

nlohmann::json timeFrames(const Case& c, bool quick) {
  Player p(c);
  bool loaded = false;
  p.world().addSystem(std::make_unique<LoadMark>(loaded));
  std::vector<double> frames;
  frames.reserve(1 << 16);
  std::uint64_t allocs = 0, loadAllocs = 0;
  int loadFrames = 0;
  float played = 0;
  int counted = 0, sinceLoad = -1;
  const int limit =
      c.kind == "stress" ? (quick ? kQuickFrames : c.frames) : (quick ? kQuickFrames : 1 << 30);
  gAfterFirstSecond = false;
  for (;;) {
    const bool counting = played >= kFirstSecond;
    gAfterFirstSecond = counting;
    loaded = false;
    const bench::AllocationScope scope;
    const auto t0 = Clock::now();
    const bool more = p.frame();
    const auto t1 = Clock::now();
    sinceLoad = loaded ? 0 : sinceLoad < 0 ? -1 : sinceLoad + 1;
    // A scene starts over two frames: the one that loads it, and its first, in which the level
    // places the player and sets up its roster. Both build the scene and are counted apart.
    const bool starts = loaded || sinceLoad == 1;
    endFrameStacks(c.name, starts, sinceLoad);
    if (counting) {
      if (starts) {
        loadAllocs += scope.count();
        ++loadFrames;
      } else {
        allocs += scope.count();
      }
      frames.push_back(seconds(t1 - t0));
      if (++counted >= limit) break;
    }
    played += p.world().time().realDelta();
    if (!more) break;
  }
  gAfterFirstSecond = false;
  nlohmann::json out{{"name", c.name},
                     {"kind", c.kind},
                     {"counted_frames", frames.size()},
                     {"allocs", allocs},
                     {"load_allocs", loadAllocs},
                     {"load_frames", loadFrames},
                     {"objects", p.world().objectCount()},
                     {"expected", quick || p.expected(c.replay)}};
  if (frames.empty()) return out;
  double total = 0;
  for (double f : frames) total += f;
  std::vector<double> sorted = frames;
  std::sort(sorted.begin(), sorted.end());
  out["frame_median"] = sorted[sorted.size() / 2];
  out["frame_mean"] = total / static_cast<double>(frames.size());
  out["frame_max"] = sorted.back();
  out["frame_p99"] = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
  return out;
}

nlohmann::json timePhysics(const Case& c, bool quick) {
  Player p(c);
  eng::Physics::Impl& physics = eng::PhysicsInternals::of(*eng::Physics::of(p.world()));
  bench::MirrorWorld mirror(bench::layerFilter(physics));
  PhysicsFigures fig;
  bool counting = false;
  Clock::time_point start, synced, resumed;
  p.world().addSystem(std::make_unique<StepMark>(-1, [&] { start = Clock::now(); }));
  physics.beforeWorldStep = [&](b2World& w) {
    synced = Clock::now();
    {
      const bench::AllocationsUncounted mine;
      mirror.capture(w);
    }
    resumed = Clock::now();
  };
  p.world().addSystem(std::make_unique<StepMark>(1, [&] {
    const auto end = Clock::now();
    const bench::AllocationsUncounted mine;
    // The mirror keeps up with every step; only the counted ones are added up.
    const double bare = mirror.step(p.world().time().fixedStep(), 8, 3);
    if (!counting) return;
    fig.engine += seconds(synced - start) + seconds(end - resumed);
    fig.box2d += physics.world->GetProfile().step / 1e3;
    fig.bare += bare;
    ++fig.steps;
    fig.bodies = physics.world->GetBodyCount();
    int fixtures = 0;
    for (const b2Body* b = physics.world->GetBodyList(); b; b = b->GetNext())
      for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++fixtures;
    fig.fixtures = fixtures;
  }));
  float played = 0;
  int counted = 0;
  const int limit =
      c.kind == "stress" ? (quick ? kQuickFrames : c.frames) : (quick ? kQuickFrames : 1 << 30);
  const std::uint64_t correctionsBefore = mirror.corrections();
  std::uint64_t correctionsAtStart = correctionsBefore;
  for (;;) {
    const bool was = counting;
    counting = played >= kFirstSecond;
    if (counting && !was) correctionsAtStart = mirror.corrections();
    const bool more = p.frame();
    if (counting && ++counted >= limit) break;
    played += p.world().time().realDelta();
    if (!more) break;
  }
  physics.beforeWorldStep = nullptr;
  return {{"name", c.name},
          {"steps", fig.steps},
          {"physics_engine", fig.engine},
          {"physics_box2d", fig.box2d},
          {"physics_bare", fig.bare},
          {"bodies", fig.bodies},
          {"fixtures", fig.fixtures},
          {"mirror_corrections", mirror.corrections() - correctionsAtStart},
          {"mirror_rebuilds", mirror.rebuilds()}};
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Frames that write to storage, in the busiest level walked at 120 Hz: every kWriteEvery-th
// frame sets a preference (a level record, as a bonus area or a finished level does), and as
// often, half-way between, the game data's record changes length (a date set or cleared, as the
// daily check does), so that the save file is replaced through a temporary file. Each such
// frame's wall time, the preference set included, against the median frame of the run.
nlohmann::json timeWrites(const Case& c, bool quick) {
  bench::PlayRun run({.level = Player::stressLevel()});
  float played = 0;
  while (played < kFirstSecond) {
    run.frame();
    played += run.world().time().realDelta();
  }
  auto& prefs = eng::platform::Prefs::of(run.world());
  std::vector<double> all, prefFrames, saveFrames, otherFrames;
  const int n = quick ? kQuickFrames : kWriteFrames;
  all.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const int phase = i % kWriteEvery;
    if (phase == kWriteEvery / 2)
      if (game::SaveData* data = game::SaveData::of(run.world()))
        data->lastCheckDate = data->lastCheckDate.empty() ? "20250301" : "";
    const auto t0 = Clock::now();
    if (phase == 0) prefs.setInt("bench.write", i);
    run.frame();
    const double t = seconds(Clock::now() - t0);
    all.push_back(t);
    if (phase == 0)
      prefFrames.push_back(t);
    else if (phase == kWriteEvery / 2)
      saveFrames.push_back(t);
    else
      otherFrames.push_back(t);
  }
  return {{"name", c.name},
          {"kind", c.kind},
          {"expected", prefs.persistent()},  // every set reached the database file
          {"counted_frames", all.size()},
          {"frame_median", median(all)},
          {"pref_frames", prefFrames.size()},
          {"pref_frame_median", median(prefFrames)},
          {"pref_frame_max", *std::max_element(prefFrames.begin(), prefFrames.end())},
          // The frames that write nothing, as the machine's own noise: their worst.
          {"other_frame_max", *std::max_element(otherFrames.begin(), otherFrames.end())},
          {"save_frames", saveFrames.size()},
          {"save_frame_median", median(saveFrames)},
          {"save_frame_max",
           saveFrames.empty() ? 0.0 : *std::max_element(saveFrames.begin(), saveFrames.end())}};
}

std::vector<Case> cases() {
  std::vector<Case> out;
  const auto root = std::filesystem::path(eng::Assets::root()) / "replays";
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.path().extension() == ".replay") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    const std::string rel = std::filesystem::relative(f, root).replace_extension().string();
    out.push_back({rel, "replay", f.string(), 0});
  }
  out.push_back({"Stress", "stress", "", kStressFrames});
  out.push_back({"Writes", "writes", "", kWriteFrames});
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = false;
  std::string only;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--quick") {
      quick = true;
    } else if (a == "--only" && i + 1 < argc) {
      only = argv[++i];
    } else if (a == "--alloc-stacks" && i + 1 < argc) {
      gStacksLeft = std::atoi(argv[++i]);
      gFrameThread = std::this_thread::get_id();
      bench::watchAllocations(noteStack);
    } else {
      std::fprintf(stderr, "usage: tumbix_play_bench [--quick] [--only NAME] [--alloc-stacks N]\n");
      return 2;
    }
  }
  const eng::log::Capture quiet;
  if (const char* c = std::getenv("TUMBIX_BENCH_CONTENT")) eng::Assets::setRoot(c);
  int failed = 0;
  for (const Case& c : cases()) {
    if (!only.empty() && c.name != only) continue;
    try {
      nlohmann::json line;
      if (c.kind == "writes") {
        line = timeWrites(c, quick);
      } else {
        line = timeFrames(c, quick);
        line.update(timePhysics(c, quick));
      }
      if (!line["expected"].get<bool>()) {
        std::fprintf(stderr, "%s: the run did not meet its replay's expectations\n",
                     c.name.c_str());
        failed = 1;
      }
      std::printf("%s\n", line.dump().c_str());
      std::fflush(stdout);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", c.name.c_str(), e.what());
      failed = 1;
    }
  }
  return failed;
}
