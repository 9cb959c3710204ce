#include "engine/platform/haptics.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <memory>

namespace eng::platform {

Haptics& Haptics::install(World& w) {
  if (Haptics* h = of(w)) return *h;
  return w.addSystem(std::make_unique<Haptics>());
}

void Haptics::pulse(int milliseconds) {
  if (!enabled_ || milliseconds <= 0) return;
  ++pulses_;
  last_ = milliseconds;
#ifdef __EMSCRIPTEN__
  // Phones without a motor, and browsers without the interface, just ignore it. Before the
  // player's first tap the browser refuses (and complains): not asked then.
  // clang-format off
  EM_ASM({
    if (navigator.vibrate && (!navigator.userActivation || navigator.userActivation.hasBeenActive))
      navigator.vibrate($0);
  }, milliseconds);
  // clang-format on
#endif
  if (output_) output_(milliseconds);
}

}  // namespace eng::platform
