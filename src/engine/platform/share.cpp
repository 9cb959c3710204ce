#include "engine/platform/share.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <SDL.h>
#endif

#include <memory>

#include "engine/core/log.h"
#include "engine/platform/notices.h"

namespace eng::platform {

ShareSheet& ShareSheet::of(World& world) {
  if (auto* s = world.system<ShareSheet>()) return *s;
  return world.addSystem(std::make_unique<ShareSheet>(Notices::of(world)));
}

void ShareSheet::share(const std::string& text) {
  last_ = text;
#ifdef __EMSCRIPTEN__
  // The page keeps the tap's user activation for a few seconds, which the clipboard asks for.
  // Its answer comes after this frame: beginFrame tells it once it is there, "Could not copy"
  // where the page has no clipboard (plain http from another device) or it refuses.
  // clang-format off
  EM_ASM({
    var t = UTF8ToString($0);
    Module.tumbixCopied = -1;
    if (!navigator.clipboard || !navigator.clipboard.writeText) { Module.tumbixCopied = 0; return; }
    navigator.clipboard.writeText(t).then(function() { Module.tumbixCopied = 1; }, function(e) {
      console.warn("clipboard: " + e);
      Module.tumbixCopied = 0;
    });
  }, text.c_str());
  // clang-format on
  waiting_ = true;
#else
  if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(text.c_str()) != 0)
    log::error(std::string("share: cannot reach the clipboard: ") + SDL_GetError());
  notices_.post("Copied");
#endif
}

void ShareSheet::beginFrame(World&) {
#ifdef __EMSCRIPTEN__
  if (!waiting_) return;
  // clang-format off
  const int copied = EM_ASM_INT({
    var c = Module.tumbixCopied === undefined ? -1 : Module.tumbixCopied;
    if (c >= 0) Module.tumbixCopied = -1;
    return c;
  });
  // clang-format on
  if (copied < 0) return;
  waiting_ = false;
  notices_.post(copied ? "Copied" : "Could not copy");
#endif
}

std::string pageAddress() {
#ifdef __EMSCRIPTEN__
  return emscripten_run_script_string("location.origin + location.pathname");
#else
  return "";
#endif
}

}  // namespace eng::platform
