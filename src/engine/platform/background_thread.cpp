#include "engine/platform/background_thread.h"

#ifdef __linux__
#include <sched.h>
#endif

namespace eng::platform {

void runAsBackground() {
#ifdef __linux__
  // Batch scheduling keeps the thread's share of the processor but gives up wake-up
  // preemption: a frame that hands work over is not paused while the writer starts on it.
  const sched_param param{};
  sched_setscheduler(0, SCHED_BATCH, &param);
#endif
}

}  // namespace eng::platform
