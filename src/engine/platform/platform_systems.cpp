#include "engine/platform/platform_systems.h"

#include "engine/core/world.h"
#include "engine/platform/ads.h"
#include "engine/platform/haptics.h"
#include "engine/platform/notices.h"

namespace eng::platform {
namespace {

// Notices count down in real time, so they fade while the game is paused too.
class NoticeTimer final : public System {
 public:
  void beginFrame(World& w) override { ageNotices(w.time().realDelta()); }
};

}  // namespace

void installPlatformSystems(World& world) {
  Ads::install(world);
  Haptics::install(world);
  world.addSystem(std::make_unique<NoticeTimer>());
}

}  // namespace eng::platform
