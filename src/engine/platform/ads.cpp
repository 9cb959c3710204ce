/*
 * Drives a world's adverts once a frame, sending pointer presses to a full-screen house advert
 * before the network moves on.
 */
#include "engine/platform/ads.h"

#include "engine/input/input.h"
#include "engine/platform/house_ads.h"

namespace eng::platform {

Ads& Ads::install(World& w, std::unique_ptr<AdNetwork> network) {
  return w.addSystem(std::make_unique<Ads>(std::move(network)));
}

Ads::Ads(std::unique_ptr<AdNetwork> network) : network_(std::move(network)) {
  if (!network_) network_ = std::make_unique<HouseAdNetwork>();
  // Null for any other network, which leaves beginFrame() with no presses to route and nothing
  // captured.
  house_ = dynamic_cast<HouseAdNetwork*>(network_.get());
}

void Ads::beginFrame(World& w) {
  // Read before advance(), so a change made there counts from the next frame.
  captured_ = house_ && house_->showingFullScreen();
  if (captured_)
    if (const Input* in = Input::of(w))
      for (const PointerSample& p : in->pointers())
        if (p.kind == PointerSample::Down) house_->press(p.position, in->screenSize());
  network_->advance(w.time().realDelta());
}

}  // namespace eng::platform
