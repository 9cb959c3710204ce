#pragma once
#include <memory>

#include "engine/core/component.h"
#include "engine/platform/ads.h"

namespace game {

// Requests a banner across the top of the screen each time its object is enabled.
class Banner final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "Banner";
  static void describe(eng::TypeBuilder<Banner>& t);

  std::shared_ptr<eng::platform::BannerView> bannerView;  // the last banner created
  bool request = false;

  void RequestBanner();
  void HideBanner();

  void onEnable() override { request = true; }
  void onLateFrame() override;
};

}  // namespace game
