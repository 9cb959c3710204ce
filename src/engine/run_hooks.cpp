/*
 * Hands out one shared set of hooks, built on first call.
 */
#include "engine/run_hooks.h"

namespace eng {

RunHooks& runHooks() {
  static RunHooks hooks;
  return hooks;
}

}  // namespace eng
