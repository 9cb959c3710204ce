// tumbix_killtest: runs the app headless over and over on one data folder and kills it with
// SIGKILL at random moments (most of them close to a change: a daily claim, a level's reward, the
// record written on leaving the level-complete window). After every kill the save file and the
// preference store must read and hold the state before or after a change of that run, never
// less and never anything else.
//   tumbix_killtest --app PATH [--kills N] [--seed S] [--work DIR] [--content-dir DIR]
//                   [--report FILE]
// Prints the figures as one line of JSON; exits 1 when any check failed, 2 on a bad command line.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/date.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/command_line.h"
#include "killtest/child.h"
#include "killtest/data_state.h"
#include "killtest/scripted_run.h"

namespace fs = std::filesystem;
using killtest::Plan;

namespace {

struct Run {
  std::string app, work, contentDir, reportFile;
  long long kills = 500;
  unsigned long long seed = 1;
  bool ownWork = false;
};

// The last daily check's date in a save state, or "".
std::string lastCheck(const std::string& save) {
  const auto j = nlohmann::json::parse(save, nullptr, false);
  if (!j.is_object() || !j["lastCheckDate"].is_string()) return "";
  const std::string d = j["lastCheckDate"].get<std::string>();
  return eng::date::isDate(d) ? d : "";
}

class KillTest {
 public:
  explicit KillTest(Run r) : r_(std::move(r)), rng_(r_.seed) {}
  int run();

 private:
  Plan makePlan(const killtest::DataState& before);
  double killDelay(const Plan& plan, const killtest::Expected& e);
  void check(const killtest::DataState& before, const killtest::DataState& after,
             const killtest::Expected& e, const std::string& kind, bool killed);
  void fail(const std::string& what);
  nlohmann::json report() const;

  Run r_;
  eng::Random rng_;
  int levels_ = 0;
  std::map<int, int> creatures_;
  double startup_ = 0.05;                   // seconds before the first frame
  std::map<std::string, double> perFrame_;  // seconds per frame, by plan kind
  long long attempts_ = 0, kills_ = 0, finished_ = 0, failures_ = 0;
  std::vector<std::string> failureLines_;
  std::map<std::string, long long> byKind_, held_, taps_, prefsKills_;
  long long prefsChanged_ = 0, tempFilesLeft_ = 0, freshStarts_ = 0;
  double seconds_ = 0;
};

void KillTest::fail(const std::string& what) {
  ++failures_;
  if (failureLines_.size() < 40)
    failureLines_.push_back("run " + std::to_string(attempts_) + ": " + what);
}

Plan KillTest::makePlan(const killtest::DataState& before) {
  Plan p;
  p.seed = rng_.next();
  std::string date = lastCheck(before.save);
  if (date.empty()) date = "20260101";
  const bool daily = levels_ == 0 || rng_.range(0, 2) == 0;
  if (daily) {
    // Mostly the next day (the streak goes on), sometimes a gap, now and then the same day.
    const int r = rng_.range(0, 20);
    p.date = r < 15   ? eng::date::addDays(date, 1)
             : r < 18 ? eng::date::addDays(date, rng_.range(2, 6))
                      : date;
    p.scene = "Menu";
    p.goal = Plan::Goal::Claim;
    p.frames = 100 + rng_.range(0, 60);
    p.earliestTap = 10 + rng_.range(0, 40);
    return p;
  }
  p.level = rng_.range(0, levels_);
  if (!creatures_.count(p.level))
    creatures_[p.level] = killtest::creatureCount(p.level, r_.contentDir);
  p.date = rng_.range(0, 10) < 3 ? eng::date::addDays(date, 1) : date;
  p.scene = "GamePlay";
  p.goal = rng_.range(0, 10) < 7 ? Plan::Goal::NextLevel : Plan::Goal::ToMenu;
  // Every creature counted as delivered: the level completes in its first half second, with a
  // score anywhere up to the level's best, so the stars (and the records) vary.
  const int n = creatures_[p.level];
  p.sets = {"/MainCamera:MinionsData.finishedMinions=" + std::to_string(n),
            "/MainCamera:MinionsData.score=" + std::to_string(rng_.range(0, n * n * 100 + 1))};
  p.frames = 200 + rng_.range(0, 100);
  p.earliestTap = 0;
  return p;
}

// Most kills land within a few frames of a change; the rest anywhere in the run.
double KillTest::killDelay(const Plan& plan, const killtest::Expected& e) {
  const double frame = perFrame_[plan.scene];
  const double whole = startup_ + static_cast<double>(plan.frames) * frame;
  if (e.changeFrames.empty() || rng_.range(0, 10) < 4)
    return static_cast<double>(rng_.range(0.0f, 1.1f)) * whole;
  const long long c = e.changeFrames[static_cast<std::size_t>(
      rng_.range(0, static_cast<int>(e.changeFrames.size())))];
  const double at = startup_ + (static_cast<double>(c) + rng_.range(-3.0f, 3.0f)) * frame;
  return std::max(0.0, at);
}

void KillTest::check(const killtest::DataState& before, const killtest::DataState& after,
                     const killtest::Expected& e, const std::string& kind, bool killed) {
  for (const auto& err : after.errors) fail(kind + ": " + err);
  const auto at = std::find(e.saves.begin(), e.saves.end(), after.save);
  if (at == e.saves.end()) {
    std::string allowed;
    for (const auto& s : e.saves) allowed += "\n    " + s;
    fail(kind + ": the save file holds " + after.save + ", none of the run's states:" + allowed);
  } else if (!killed && at + 1 != e.saves.end()) {
    fail(kind + ": the run ended by itself but the save file holds " + after.save +
         ", not its last state " + e.saves.back());
  } else if (killed) {
    ++held_[at == e.saves.begin() ? "before" : at + 1 == e.saves.end() ? "after" : "between"];
  }
  // Each record holds its value from before the run or from after it.
  std::set<std::string> keys;
  for (const auto* m : {&before.prefs, &after.prefs, &e.prefsAfter})
    for (const auto& [k, v] : *m) keys.insert(k);
  bool changed = false;
  for (const auto& k : keys) {
    auto value = [&](const std::map<std::string, int>& m) {
      auto it = m.find(k);
      return it == m.end() ? std::string("absent") : std::to_string(it->second);
    };
    const std::string b = value(before.prefs), a = value(e.prefsAfter), got = value(after.prefs);
    if (b != a) changed = true;
    if (got != b && got != a)
      fail(kind + ": record " + k + " holds " + got + ", before the run " + b + ", after " + a);
    else if (!killed && got != a)
      fail(kind + ": the run ended by itself but record " + k + " holds " + got + ", not " + a);
    if (killed && b != a) ++prefsKills_[got == b ? "before" : "after"];
  }
  if (changed) ++prefsChanged_;
}

int KillTest::run() {
  const auto t0 = std::chrono::steady_clock::now();
  if (r_.work.empty()) {
    std::string tmpl = (fs::temp_directory_path() / "tumbix-killtest-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return 1;
    r_.work = tmpl;
    r_.ownWork = true;
  }
  const std::string data = r_.work + "/data", ref = r_.work + "/ref";
  const std::string replay = r_.work + "/run.replay", log = r_.work + "/app.log";
  fs::create_directories(data);
  levels_ = killtest::levelCount(r_.contentDir);
  // The app's start-up time, from a run of a single frame.
  {
    double s = 0;
    std::vector<std::string> args{"--headless", "--frames", "1", "--data-dir", ref + "-startup"};
    if (!r_.contentDir.empty()) args.insert(args.end(), {"--content-dir", r_.contentDir});
    if (killtest::runToEnd(r_.app, args, log, s) == 0) startup_ = s;
    std::error_code ec;
    fs::remove_all(ref + "-startup", ec);
  }
  // Bounded: a run whose kill came too late does not count as a kill, and on a busy machine
  // more runs end by themselves before their kill lands.
  while (kills_ < r_.kills && attempts_ < r_.kills * 10) {
    ++attempts_;
    std::error_code ec;
    // Now and then a new install, so that level records are written afresh.
    if (attempts_ > 1 && rng_.range(0, 100) < 12) {
      fs::remove_all(data, ec);
      fs::create_directories(data, ec);
      ++freshStarts_;
    }
    const killtest::DataState before = killtest::readDataState(r_.app, data);
    for (const auto& err : before.errors) fail("before the run: " + err);
    const Plan plan = makePlan(before);
    const std::string kind = plan.goal == Plan::Goal::Claim       ? "daily claim"
                             : plan.goal == Plan::Goal::NextLevel ? "level to next"
                                                                  : "level to menu";
    fs::remove_all(ref, ec);
    fs::copy(data, ref, fs::copy_options::recursive, ec);
    const killtest::Expected e =
        killtest::playScripted(plan, ref, replay, r_.contentDir, before.save);
    if (!e.error.empty()) {
      fail(kind + ": " + e.error);
      continue;
    }
    if (e.tapFrame >= 0) ++taps_[kind];
    const auto args = killtest::appArguments(plan, data, replay, r_.contentDir);
    bool killed = false;
    if (!perFrame_.count(plan.scene)) {
      // The first run of each scene goes to its end: its timing places later kills, and its
      // outcome must be the scripted run's.
      double s = 0;
      const int code = killtest::runToEnd(r_.app, args, log, s);
      if (code != 0) fail(kind + ": the app exited with " + std::to_string(code));
      perFrame_[plan.scene] = std::max(1e-5, (s - startup_) / static_cast<double>(plan.frames));
    } else {
      const auto result = killtest::runAndKill(r_.app, args, log, killDelay(plan, e));
      killed = result.killed;
      if (!killed && result.exitCode != 0)
        fail(kind + ": the app exited with " + std::to_string(result.exitCode));
    }
    if (killed) {
      ++kills_;
      ++byKind_[kind];
    } else {
      ++finished_;
    }
    if (fs::exists(data + "/Tumbix.tbx.tmp")) ++tempFilesLeft_;
    const killtest::DataState after = killtest::readDataState(r_.app, data);
    check(before, after, e, kind, killed);
  }
  seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (r_.ownWork) {
    std::error_code ec;
    fs::remove_all(r_.work, ec);
  }
  const std::string line = report().dump();
  std::printf("%s\n", line.c_str());
  if (!r_.reportFile.empty()) std::ofstream(r_.reportFile) << line << "\n";
  return failures_ == 0 && kills_ >= r_.kills ? 0 : 1;
}

nlohmann::json KillTest::report() const {
  nlohmann::json j;
  j["seed"] = r_.seed;
  j["kills"] = kills_;
  j["runsEndedByThemselves"] = finished_;
  j["failures"] = failures_;
  j["failureLines"] = failureLines_;
  j["killsByRun"] = byKind_;
  j["windowTapsByRun"] = taps_;
  j["saveHeldAfterKill"] = held_;
  j["runsChangingRecords"] = prefsChanged_;
  j["recordsHeldAfterKill"] = prefsKills_;
  j["temporaryFilesLeft"] = tempFilesLeft_;
  j["freshDataFolders"] = freshStarts_;
  j["levels"] = levels_;
  j["startupSeconds"] = startup_;
  j["secondsPerFrame"] = perFrame_;
  j["seconds"] = seconds_;
  return j;
}

}  // namespace

int main(int argc, char** argv) {
  Run r;
  eng::platform::CommandLine args(argc, argv, "tumbix_killtest");
  while (const char* option = args.next()) {
    const std::string a = option;
    const char* v = args.value();
    if (!v) return 2;
    long long n = 0;
    if (a == "--app") {
      r.app = v;
    } else if (a == "--work") {
      r.work = v;
    } else if (a == "--content-dir") {
      r.contentDir = v;
    } else if (a == "--report") {
      r.reportFile = v;
    } else if (a == "--kills" && eng::platform::parseWhole(v, 0, LLONG_MAX, n)) {
      r.kills = n;
    } else if (a == "--seed" && eng::platform::parseWhole(v, 0, LLONG_MAX, n)) {
      r.seed = static_cast<unsigned long long>(n);
    } else {
      return args.fail("bad option " + a + " " + v);
    }
  }
  if (r.app.empty()) return args.fail("--app PATH is required");
  r.app = fs::absolute(r.app).string();
  const eng::log::Capture quiet;
  return KillTest(std::move(r)).run();
}
