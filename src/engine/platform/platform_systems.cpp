#include "engine/platform/platform_systems.h"

#include "engine/core/world.h"
#include "engine/platform/ads.h"
#include "engine/platform/haptics.h"
#include "engine/platform/notices.h"
#include "engine/platform/prefs.h"

namespace eng::platform {
namespace {

// Notices count down in real time, so they fade while the game is paused too.
class NoticeTimer final : public System {
 public:
  void beginFrame(World& w) override {
    Prefs::poll();  // what the store's writer refused since the last frame is told now
    ageNotices(w.time().realDelta());
  }
};

}  // namespace

void installPlatformSystems(World& world) {
  Ads::install(world);
  Haptics::install(world);
  world.addSystem(std::make_unique<NoticeTimer>());
}

}  // namespace eng::platform
