#include "app/app.h"

#include <memory>
#include <string_view>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <nlohmann/json.hpp>

#include "app/inspect.h"
#include "app/web_storage.h"
#include "engine/platform/data_dir.h"
#include "engine/ui/ui_system.h"
#endif

#include "app/save_command.h"
#include "app/session.h"

namespace tumbix {

namespace {

#ifdef __EMSCRIPTEN__
// The browser calls this once per animation frame.
void webFrame(void* arg) {
  auto* s = static_cast<Session*>(arg);
  if (s->frame()) return;
  s->finish();
  emscripten_cancel_main_loop();
}

// The session lives on after runApp returns: the browser keeps calling webFrame.
std::unique_ptr<Session>& webSession() {
  static std::unique_ptr<Session> web;
  return web;
}

int startWeb(const Options& opt) {
  int code = 0;
  std::unique_ptr<Session> session = Session::start(opt, code);
  if (!session) return code;
  webSession() = std::move(session);
  emscripten_set_main_loop_arg(webFrame, webSession().get(), 0, 0);
  return 0;
}
#else
// The desktop host: frames back to back, paced by vsync; without vsync, by sleeping out the
// rest of a 60 Hz frame here, outside the game's frame.
int runDesktop(Session& s) {
  using clock = std::chrono::steady_clock;
  constexpr auto kFrame = std::chrono::microseconds(16667);
  auto next = clock::now();
  while (s.frame()) {
    if (!s.needsPacing()) continue;
    next += kFrame;
    const auto now = clock::now();
    if (next > now)
      std::this_thread::sleep_until(next);
    else
      next = now;
  }
  return s.finish();
}
#endif

}  // namespace

#ifdef __EMSCRIPTEN__
// For the page's browser test: the summary a headless run prints at its end, and a --trace
// value ("OBJECT_PATH:Component.field"), as JSON text; "" before the game has started.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tumbix_web_summary() {
  static std::string text;
  text = webSession() ? webSession()->summary().dump() : "";
  return text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* tumbix_web_trace(const char* fieldPath) {
  static std::string text;
  text = webSession() ? probeNow(webSession()->world(), fieldPath) : "";
  return text.c_str();
}

// The page's safe-area insets (CSS env(safe-area-inset-*), in drawing-buffer pixels), handed
// over whenever the page's size or orientation changes.
// 1 once the game has them, 0 before it has started.
extern "C" EMSCRIPTEN_KEEPALIVE int tumbix_web_set_safe_area(float left, float top, float right,
                                                             float bottom) {
  auto* ui = webSession() ? eng::UiSystem::of(webSession()->world()) : nullptr;
  if (!ui) return 0;
  ui->setSafeInsets({left, top, right, bottom});
  return 1;
}

// For the browser test: the screen as the game sees it, as JSON text.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tumbix_web_screen() {
  static std::string text;
  text.clear();
  if (!webSession()) return text.c_str();
  eng::World& w = webSession()->world();
  nlohmann::json j{{"held", w.held()}, {"clock", w.time().clockExact()}};
  if (const auto* ui = eng::UiSystem::of(w)) {
    const eng::Rect a = ui->usableArea();
    j["size"] = {ui->screenSize().x, ui->screenSize().y};
    j["usable"] = {a.min.x, a.min.y, a.max.x, a.max.y};
    j["portrait"] = ui->portrait();
  }
  text = j.dump();
  return text.c_str();
}
#endif

int runApp(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "save") return runSaveCommand(argc, argv);
  Options opt;
  if (auto code = parseOptions(argc, argv, opt)) return *code;
#ifdef __EMSCRIPTEN__
  // Saves live in browser storage: read in before the game starts (the browser answers later,
  // so the game starts from its callback), copied out after each write.
  eng::platform::Folders folders;  // the session's world resolves the same folder
  folders.setData(opt.dataDir);
  auto code = std::make_shared<int>(0);
  openWebStorage(folders.data(), [opt, code] { *code = startWeb(opt); });
  return *code;  // a start that failed at once (no storage: node); the browser's comes later
#else
  int code = 0;
  std::unique_ptr<Session> session = Session::start(opt, code);
  if (!session) return code;
  return runDesktop(*session);
#endif
}

}  // namespace tumbix
