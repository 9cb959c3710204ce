/*
 * Plays a plan inside this process to learn which states a run of the app may leave on disk. A
 * session is stepped frame by frame, one tap is injected when the plan's window is ready, and each
 * change of the save state is noted with its frame. The input is recorded to a replay file, which
 * the app is then given through the arguments built here, so the scripted play has to come first.
 * Short probe sessions in scratch folders supply the level and creature counts that plans are made
 * from.
 */
#include "killtest/scripted_run.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/save_command.h"
#include "app/session.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/prefs.h"
#include "engine/render/camera.h"
#include "engine/ui/rect.h"
#include "engine/ui/widgets.h"
#include "game/common/hub.h"
#include "game/play/current_level.h"
#include "game/play/game_master.h"
#include "game/play/level_manager.h"
#include "game/play/minions_list.h"
#include "game/progress/daily_reward.h"
#include "game/progress/save_data.h"
#include "game/progress/start_level.h"
#include "killtest/data_state.h"

namespace killtest {

namespace {

// Runs `fn` with standard output sent nowhere (the session prints its summary line).
void quietly(const std::function<void()>& fn) {
  // Text already buffered must reach the real output before descriptor 1 is redirected; the flush
  // after `fn` likewise empties the session's text into the null device before the output is
  // restored.
  std::fflush(stdout);
  const int saved = ::dup(1);
  if (std::FILE* null = std::fopen("/dev/null", "w")) {
    ::dup2(::fileno(null), 1);
    // Descriptor 1 is a duplicate and stays open after this close.
    std::fclose(null);
  }
  fn();
  std::fflush(stdout);
  if (saved >= 0) {
    ::dup2(saved, 1);
    ::close(saved);
  }
}

// Builds the text from the live component, not from the file, so a change is seen in the frame it
// happens. "missing" matches the default of DataState::save, which lets the two be compared as
// strings.
std::string currentSave(const eng::World& world) {
  const game::SaveData* s = game::SaveData::of(world);
  if (!s) return "missing";
  game::PlayerData d;
  d.diamonds = s->diamonds;
  d.musicVol = s->musicVol;
  d.sfxVol = s->sfxVol;
  d.curDate = s->curDate;
  d.dailyStreak = s->dailyStreak;
  d.lastCheckDate = s->lastCheckDate;
  return tumbix::playerDataJson(d);
}

// The screen point of the centre of a UI element.
eng::Vec2 centre(const eng::SceneObject& o, eng::Vec2 screen) {
  const eng::UiRect* r = o.find<eng::UiRect>();
  eng::Vec3 c[4];
  r->worldCorners(c);
  // Corners 0 and 2 are opposite, so their average is the centre. Without a camera the point is
  // used as screen coordinates directly.
  const eng::Vec3 p = (c[0] + c[2]) * 0.5f;
  const eng::Camera* cam = r->camera();
  return cam ? cam->worldToScreen(p, screen) : p.xy();
}

// A button under `root` whose click runs one of `operations`.
const eng::SceneObject* buttonFor(const eng::SceneObject& root,
                                  const std::vector<std::string>& operations) {
  // An inactive object rules out its whole subtree. The search is depth first and returns the
  // first match.
  if (!root.activeInHierarchy()) return nullptr;
  if (const auto* b = root.find<eng::Button>(); b && b->interactable && root.find<eng::UiRect>())
    for (const eng::Binding& binding : b->onClick)
      for (const auto& op : operations)
        if (binding.operation == op) return &root;
  for (const eng::SceneObject* c : root.children())
    if (const eng::SceneObject* hit = buttonFor(*c, operations)) return hit;
  return nullptr;
}

// Where to tap for the plan's goal this frame, if its window is ready.
const eng::SceneObject* tapTarget(eng::World& w, const Plan& plan, long long& windowFrames) {
  // The claim button becomes a target only once the window has grown to at least 0.99 of full
  // scale and the button is active.
  if (plan.goal == Plan::Goal::Claim) {
    const auto* daily = w.findComponent<game::DailyReward>();
    if (!daily || daily->hideClaimBtn || !daily->claim) return nullptr;
    if (daily->object().localScale().x < 0.99f || !daily->claim->activeInHierarchy())
      return nullptr;
    return daily->claim.get();
  }
  const game::GameMaster* gm = game::levelController(w);
  if (!gm || !gm->levelCompleteWin || !gm->levelCompleteWin->activeInHierarchy()) {
    // Resetting here makes the count cover consecutive frames with the window up. A window first
    // seen while frame 31 is prepared is tapped at frame 90, the 60th count.
    windowFrames = 0;
    return nullptr;
  }
  // Let the window finish its entrance before pressing.
  if (++windowFrames < 60) return nullptr;
  if (plan.goal == Plan::Goal::NextLevel) return buttonFor(*gm->levelCompleteWin, {"NextLev"});
  return buttonFor(*gm->levelCompleteWin, {"LevCompleteMenu", "Menu"});
}

// Shared by the probes and the scripted play; `record` is left unset for the caller that wants a
// replay.
tumbix::Options optionsFor(const Plan& plan, const std::string& dataDir,
                           const std::string& contentDir) {
  tumbix::Options o;
  o.headless = true;
  o.frames = plan.frames;
  o.scene = plan.scene;
  o.level = plan.level;
  o.date = plan.date;
  o.seed = plan.seed;
  o.sets = plan.sets;
  o.dataDir = dataDir;
  o.contentDir = contentDir;
  return o;
}

// Loads the play scene at `level` in a scratch data folder and hands the world to `look`.
void probe(int level, const std::string& contentDir, const std::function<void(eng::World&)>& look) {
  // mkdtemp replaces the XXXXXX in place, so `tmpl` becomes the folder's real path. If it fails,
  // `look` is not called and the caller keeps its default.
  std::string tmpl = (std::filesystem::temp_directory_path() / "tumbix-probe-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) return;
  Plan p;
  p.scene = "GamePlay";
  p.level = level;
  p.frames = 2;
  p.date = "20260101";
  int code = 0;
  quietly([&] {
    if (auto s = tumbix::Session::start(optionsFor(p, tmpl, contentDir), code)) {
      // `look` runs after the last frame but before finish, while the world is still alive. The
      // session is destroyed at the end of the `if`, ahead of the folder's removal.
      while (s->frame()) {
      }
      look(s->world());
      s->finish();
    }
  });
  std::error_code ec;
  std::filesystem::remove_all(tmpl, ec);
}

}  // namespace

std::vector<std::string> appArguments(const Plan& plan, const std::string& dataDir,
                                      const std::string& replayPath,
                                      const std::string& contentDir) {
  // The plan's frames, scene, level, date and seed are not passed on the command line; its sets
  // are.
  std::vector<std::string> a{"--headless", "--replay", replayPath, "--data-dir", dataDir};
  if (!contentDir.empty()) a.insert(a.end(), {"--content-dir", contentDir});
  for (const auto& s : plan.sets) a.insert(a.end(), {"--set", s});
  return a;
}

Expected playScripted(const Plan& plan, const std::string& dataDir, const std::string& replayPath,
                      const std::string& contentDir, const std::string& saveBefore) {
  Expected e;
  // The state from before the run comes first, so a kill that lands ahead of any change still
  // finds a match.
  e.saves.push_back(saveBefore);
  tumbix::Options o = optionsFor(plan, dataDir, contentDir);
  o.record = replayPath;
  int code = 0;
  std::unique_ptr<tumbix::Session> s;
  quietly([&] { s = tumbix::Session::start(o, code); });
  if (!s) {
    e.error = "the session does not start (exit " + std::to_string(code) + ")";
    return e;
  }
  eng::Input* input = eng::Input::of(s->world());
  // Frames count from 1, so a `releaseAt` of -1 matches none until a tap sets it.
  long long frame = 0, windowFrames = 0, releaseAt = -1;
  eng::Vec2 at;
  for (;;) {
    const long long next = frame + 1;
    // Pointer samples are queued before frame() so that frame `next` can take them in. The press
    // and its release fall in successive frames: down in 90, up in 91.
    if (next == releaseAt) input->addPointer({eng::PointerSample::Up, 1, at});
    if (e.tapFrame < 0 && next >= plan.earliestTap)
      if (const eng::SceneObject* t = tapTarget(s->world(), plan, windowFrames)) {
        at = centre(*t, input->screenSize());
        input->addPointer({eng::PointerSample::Down, 1, at});
        e.tapFrame = next;
        releaseAt = next + 1;
        // The tap counts as a moment worth killing near, even if the save does not change. If it
        // changes in the same frame, that frame is listed twice and is drawn twice as often.
        e.changeFrames.push_back(next);
      }
    const bool more = s->frame();
    frame = next;
    const std::string now = currentSave(s->world());
    // Only the latest state is compared, so a state that returns later is added again and the
    // order of changes is kept.
    if (now != e.saves.back()) {
      e.saves.push_back(now);
      e.changeFrames.push_back(frame);
    }
    if (!more) break;
  }
  // The session is finished and destroyed before the store is read, so `prefsAfter` reflects the
  // end of the run. A store that does not exist leaves the map empty without an error.
  quietly([&] { s->finish(); });
  s.reset();
  std::string error;
  if (std::filesystem::exists(dataDir + "/prefs.sqlite") &&
      !readPrefs(dataDir + "/prefs.sqlite", e.prefsAfter, error))
    e.error = error;
  return e;
}

// Gives 0 when the probe cannot start or finds no level manager; plans are then limited to daily
// claims.
int levelCount(const std::string& contentDir) {
  int n = 0;
  probe(0, contentDir, [&](eng::World& w) {
    if (const auto* lm = w.findComponent<game::LevelManager>())
      n = static_cast<int>(lm->level.size());
  });
  return n;
}

// Probes the given level itself, because the count comes from the creature list of the level that
// is loaded.
int creatureCount(int level, const std::string& contentDir) {
  int n = 0;
  probe(level, contentDir, [&](eng::World& w) {
    if (const game::MinionsList* list = game::currentLevel(w))
      n = static_cast<int>(list->minions.size());
  });
  return n;
}

}  // namespace killtest
