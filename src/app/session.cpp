#include "app/session.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "app/content_dir.h"
#include "app/summary.h"
#ifdef __EMSCRIPTEN__
#include "app/web_storage.h"
#endif
#include "engine/content/loader.h"
#include "engine/core/asset.h"
#include "engine/input/input.h"
#include "engine/platform/ads.h"
#include "engine/platform/clock.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/files.h"
#include "engine/platform/folder_lock.h"
#include "engine/platform/house_ads.h"
#include "engine/platform/library_noise.h"
#include "engine/platform/notices.h"
#include "engine/register.h"
#include "engine/render/renderer.h"
#include "engine/run_hooks.h"
#include "engine/ui/ui_system.h"
#include "game/common/game_copy.h"
#include "game/play/replay_fields.h"
#include "game/register.h"

namespace tumbix {

namespace {
constexpr long long kHeadlessFrames = 600;
}  // namespace

Session::Session(const Options& options) : opt_(options) {}
Session::~Session() {
  // The world's systems draw into the window: they go first (the store writes what still
  // waits as it closes with them).
  world_.reset();
  window_.reset();
}

std::unique_ptr<Session> Session::start(const Options& options, int& exitCode) {
  auto s = std::make_unique<Session>(options);
  exitCode = s->setUp();
  if (exitCode != 0) return nullptr;
  return s;
}

int Session::setUp() {
  // --content-dir, else an installed game's own content, else the build's source tree.
  eng::platform::LibraryNoise::setVerbose(opt_.verbose);
  const std::string content = opt_.contentDir.empty() ? installedContentDir() : opt_.contentDir;
  if (!content.empty()) eng::Assets::setRoot(content);
  if (std::string why = eng::platform::folderProblem(eng::Assets::root()); !why.empty()) {
    std::fprintf(stderr, "tumbix: the content folder %s (--content-dir names another)\n",
                 why.c_str());
    return 2;
  }
  if (!opt_.record.empty())
    if (std::string why = eng::platform::unwritableFile(opt_.record); !why.empty()) {
      std::fprintf(stderr, "tumbix: --record %s\n", why.c_str());
      return 2;
    }
  auto folders = std::make_unique<eng::platform::Folders>();
  folders->setData(opt_.dataDir);
#ifdef __EMSCRIPTEN__
  folders->setWrittenHook(syncWebStorage);
#endif
  // A second copy on the same folder stops here rather than run read-only: whatever the player
  // earned in it would be lost without a word when it ends.
  if (std::string why; !lock_.take(folders->data(), why)) {
    std::fprintf(stderr, "tumbix: %s\n", why.c_str());
    return 1;
  }

  if (!opt_.replay.empty()) {
    eng::Replay r;
    std::string error;
    if (!eng::loadReplay(opt_.replay, r, error, game::kReplayFields)) {
      std::fprintf(stderr, "tumbix: --replay %s\n", error.c_str());
      return 2;
    }
    // The replay decides how the run starts.
    opt_.seed = r.seed;
    opt_.scene = r.scene;
    opt_.level = static_cast<int>(r.number(game::kReplayLevel.key).value_or(-1));
    // A replay without a date of its own runs on --date, else on the system clock.
    if (!r.date.empty()) opt_.date = r.date;
    if (!r.ads.empty()) opt_.ads = r.ads;
    opt_.dt = r.dt;
    opt_.width = static_cast<int>(r.screen.x);
    opt_.height = static_cast<int>(r.screen.y);
    replay_ = std::move(r);
  }

  eng::registerEngineTypes();
  game::registerGameTypes();

  // The types are known now: a wrong type, field or operation fails before anything runs.
  if (!opt_.traces.empty() || !opt_.sets.empty() || !opt_.calls.empty()) {
    inspector_ = std::make_unique<Inspector>();
    const std::pair<const std::vector<std::string>*, ProbeKind> lists[] = {
        {&opt_.traces, ProbeKind::Trace},
        {&opt_.sets, ProbeKind::Set},
        {&opt_.calls, ProbeKind::Call}};
    for (const auto& [givens, kind] : lists)
      for (const std::string& given : *givens)
        if (std::string err = inspector_->add(kind, given); !err.empty()) {
          std::fprintf(stderr, "tumbix: %s %s: %s\n", Inspector::option(kind), given.c_str(),
                       err.c_str());
          return 2;
        }
  }

  if (!opt_.headless) {
    eng::WindowSettings ws;
    ws.title = game::kGameTitle;
    ws.width = opt_.width;
    ws.height = opt_.height;
    std::string error;
    window_ = eng::Window::open(ws, error);
    if (!window_) {
      std::fprintf(stderr, "tumbix: %s; tumbix --headless runs without one\n", error.c_str());
      return 1;
    }
  }

  frameLimit_ = opt_.frames >= 0           ? opt_.frames
                : replay_                  ? replay_->frames
                : !opt_.screenshot.empty() ? 1
                : opt_.headless            ? kHeadlessFrames
                                           : -1;

  world_ = std::make_unique<eng::World>();
  world_->random().reseed(opt_.seed);
  world_->addSystem(std::move(folders));
  eng::content::installSceneBuilder(*world_);
  // Checked with the options and the replay: a date that comes this far is a real one.
  if (!opt_.date.empty()) eng::platform::Clock::of(*world_).setDate(opt_.date);
  eng::EngineOptions eo;
  eo.headless = opt_.headless;
  eo.window = window_.get();
  eo.offscreenRender = opt_.headless && !opt_.screenshot.empty();
  eo.width = opt_.width;
  eo.height = opt_.height;
#ifndef __EMSCRIPTEN__
  // A window's sprites are read back from earlier runs instead of rasterised again. The
  // browser's storage is flushed whole after writes, so there they are rasterised each start.
  if (window_) eo.spriteCacheDir = eng::platform::Folders::of(*world_).cache() + "/sprites";
#endif
  eng::installEngineSystems(*world_, eo);
  game::useTurnPromptCopy(*world_);
  input_ = eng::Input::of(*world_);
  if (auto* ui = eng::UiSystem::of(*world_))
    ui->setSafeInsets({opt_.safeArea[0], opt_.safeArea[1], opt_.safeArea[2], opt_.safeArea[3]});
  renderer_ = eng::Renderer::of(*world_);
  if (!opt_.ads.empty()) {
    eng::platform::HouseAdConfig config;
    eng::platform::Ads* ads = eng::platform::Ads::of(*world_);
    if (ads && ads->house() && eng::platform::houseAdConfigFor(opt_.ads, config))
      ads->house()->configure(config);
  }
  if (!opt_.screenshot.empty()) {
    if (!renderer_) {
      std::fprintf(stderr, "tumbix: --screenshot: nothing draws the frame\n");
      return 1;
    }
    renderer_->requestScreenshot(opt_.screenshot, frameLimit_);
  }
  if (!opt_.record.empty()) {
    eng::Replay header;
    header.seed = opt_.seed;
    header.scene = opt_.scene;
    if (opt_.level >= 0) header.numbers.emplace_back(game::kReplayLevel.key, opt_.level);
    header.date = opt_.date.empty() ? eng::platform::Clock::of(*world_).localDate() : opt_.date;
    header.ads = opt_.ads;
    header.dt = opt_.dt;
    header.screen = input_->screenSize();
    recorder_.emplace(std::move(header));
  }

  if (opt_.level >= 0 && eng::runHooks().startLevel)
    eng::runHooks().startLevel(*world_, opt_.level);
  if (!opt_.playCode.empty() && eng::runHooks().playCode)
    if (std::string why = eng::runHooks().playCode(*world_, opt_.playCode); !why.empty()) {
      if (!opt_.playCodeFromLink) {
        std::fprintf(stderr, "tumbix: --play-code: %s\n", why.c_str());
        return 2;
      }
      // A broken link is the player's to see, over the menu, and nothing else changes.
      eng::platform::Notices::of(*world_).post("This level link does not work: " + why);
      opt_.scene = "Menu";
    }
  if (!world_->loadSceneNow(opt_.scene)) {
    std::fprintf(stderr, "tumbix: cannot load scene \"%s\"\n", opt_.scene.c_str());
    return 2;  // an unknown scene or broken content: a bad input
  }
  last_ = std::chrono::steady_clock::now();
  return 0;
}

bool Session::frame() {
  if (done_ || (frameLimit_ >= 0 && frame_ >= frameLimit_)) return false;
  float dt = opt_.dt;
  if (window_) {
    window_->pollEvents(replay_ ? nullptr : input_);
    if (window_->closeRequested()) {
      done_ = true;
      return false;
    }
    // Real time between frames, unless a replay sets the pace.
    const auto now = std::chrono::steady_clock::now();
    if (!replay_) dt = frame_ == 0 ? opt_.dt : std::chrono::duration<float>(now - last_).count();
    last_ = now;
  }
  if (inspector_)
    if (std::string err = inspector_->beforeFrame(*world_, frame_ + 1); !err.empty()) {
      std::fprintf(stderr, "tumbix: %s\n", err.c_str());
      failure_ = 2;
      done_ = true;
      return false;
    }
  ++frame_;
  if (replay_) dt = replay_->feed(frame_, *input_);
  // The game plays in landscape: held upright, it waits behind the prompt to turn the phone.
  world_->setHeld(input_->screenSize().y > input_->screenSize().x);
  if (recorder_) recorder_->capture(frame_, *input_, dt);
  world_->frame(dt);
  if (inspector_) inspector_->afterFrame(*world_, frame_, stdout);
  if (renderer_ && !renderer_->screenshotError().empty()) {
    std::fprintf(stderr, "tumbix: --screenshot: %s\n", renderer_->screenshotError().c_str());
    failure_ = 1;
    done_ = true;
  }
  return !done_ && (frameLimit_ < 0 || frame_ < frameLimit_);
}

bool Session::needsPacing() const { return window_ && !window_->vsync(); }

nlohmann::json Session::summary() {
  nlohmann::json summary{{"scene", world_->activeSceneName()}, {"frames", frame_}};
  if (eng::runHooks().summary) eng::runHooks().summary(*world_, summary);
  if (const auto& posted = eng::platform::Notices::of(*world_).posted(); !posted.empty())
    summary["notices"] = posted;
  makeJsonSafe(summary);
  return summary;
}

int Session::finish() {
  int code = failure_;
  const nlohmann::json summary = this->summary();
  std::printf("%s\n", summary.dump().c_str());
  std::fflush(stdout);
  if (!opt_.screenshot.empty() && code == 0 && !renderer_->screenshotWritten()) {
    std::fprintf(stderr, "tumbix: --screenshot: the run ended before frame %lld\n", frameLimit_);
    code = 1;
  }
  if (inspector_ && code == 0)
    for (const std::string& e : inspector_->unapplied(*world_, frame_)) {
      std::fprintf(stderr, "tumbix: %s\n", e.c_str());
      code = 1;
    }
  if (recorder_) {
    std::string error;
    if (!eng::saveReplay(opt_.record, recorder_->replay(), error)) {
      std::fprintf(stderr, "tumbix: --record %s\n", error.c_str());
      code = 2;
    }
  }
  if (replay_ && code == 0) {
    const auto failures = eng::checkExpectations(replay_->expectations, summary);
    for (const auto& f : failures)
      std::fprintf(stderr, "tumbix: expectation failed: %s\n", f.c_str());
    if (!failures.empty()) code = 3;
  }
  return code;
}

}  // namespace tumbix
