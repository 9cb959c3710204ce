#include "app/app.h"

#include <string_view>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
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

int runApp(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "save") return runSaveCommand(argc, argv);
  Options opt;
  if (auto code = parseOptions(argc, argv, opt)) return *code;
  int code = 0;
  std::unique_ptr<Session> session = Session::start(opt, code);
  if (!session) return code;
#ifdef __EMSCRIPTEN__
  // The session lives on after runApp returns: the browser keeps calling webFrame.
  static std::unique_ptr<Session> web;
  web = std::move(session);
  emscripten_set_main_loop_arg(webFrame, web.get(), 0, 1);
  return 0;
#else
  return runDesktop(*session);
#endif
}

}  // namespace tumbix
