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
  // clang-format off
  EM_ASM({
    var t = UTF8ToString($0);
    if (navigator.clipboard && navigator.clipboard.writeText)
      navigator.clipboard.writeText(t).catch(function(e) { console.warn("clipboard: " + e); });
  }, text.c_str());
  // clang-format on
#else
  if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(text.c_str()) != 0)
    log::error(std::string("share: cannot reach the clipboard: ") + SDL_GetError());
#endif
  notices_.post("Copied");
}

std::string pageAddress() {
#ifdef __EMSCRIPTEN__
  return emscripten_run_script_string("location.origin + location.pathname");
#else
  return "";
#endif
}

}  // namespace eng::platform
