// The screen's usable area (minus notches and the banner) and the elements that lay out in it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/platform/ads.h"
#include "engine/platform/house_ads.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_fixture.h"

using namespace eng;
using uitest::Box;
using uitest::UiWorld;

namespace {

struct Usable : UiWorld {
  platform::Ads& ads = platform::Ads::install(world);

  // A top banner, shown from the next frame on, as the house network delivers its load.
  void showBanner() {
    auto b = ads.network().createBanner("unit", platform::AdSize::SmartBanner,
                                        platform::AdPosition::Top);
    b->load({});
    banners.push_back(b);
    frame();
  }
  Rect screenRect(const SceneObject& o) const {
    Vec3 c[4];
    o.find<UiRect>()->worldCorners(c);
    return {{std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y)},
            {std::max(c[0].x, c[2].x), std::max(c[0].y, c[2].y)}};
  }
  std::vector<std::shared_ptr<platform::BannerView>> banners;
};

bool inside(const Rect& r, const Rect& area) {
  constexpr float e = 0.01f;
  return r.min.x >= area.min.x - e && r.min.y >= area.min.y - e && r.max.x <= area.max.x + e &&
         r.max.y <= area.max.y + e;
}

TEST_F(Usable, AreaIsTheScreenLessTheInsetsAndTheBanner) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    Vec2 screen;
    Insets insets;
    bool banner;
    Rect want;
  };
  // The house banner is 8% of the shorter side high, at least 32 pixels: 40 on a 500-high screen.
  const Case cases[] = {
      {"plain screen", {1000, 500}, {}, false, {{0, 0}, {1000, 500}}},
      {"banner only", {1000, 500}, {}, true, {{0, 0}, {1000, 460}}},
      {"notch and banner", {1000, 500}, {40, 0, 20, 10}, true, {{40, 10}, {980, 460}}},
      {"top inset deeper than the banner", {1000, 500}, {0, 60, 0, 0}, true, {{0, 0}, {1000, 440}}},
      {"small screen: banner at its least", {640, 360}, {}, true, {{0, 0}, {640, 328}}},
      {"insets leaving nothing are ignored",
       {1000, 500},
       {600, 0, 600, 0},
       false,
       {{0, 0}, {1000, 500}}},
      {"bad insets count as none",
       {1000, 500},
       {nan, -5, INFINITY, 0},
       false,
       {{0, 0}, {1000, 500}}},
  };
  for (const Case& c : cases) {
    if (c.banner && banners.empty()) showBanner();
    if (!c.banner)
      for (auto& b : banners) b->hide();
    if (c.banner)
      for (auto& b : banners) b->show();
    ui.setSafeInsets(c.insets);
    screen(c.screen);
    EXPECT_EQ(ui.usableArea(), c.want) << c.what;
  }
}

TEST_F(Usable, SafeElementsKeepTheirOffsetFromTheUsableCornerAtEveryScale) {
  // Top-left HUD panel, 36 across and 30 down from the corner, as authored on a 1000 x 500 canvas.
  const Box topLeft{{0, 1}, {0, 1}, {0, 1}, {36, -30}, {200, 50}};
  SceneObject& plain = element("Plain", topLeft);
  SceneObject& safe = element("Safe", topLeft);
  safe.find<UiRect>()->setSafeArea(true);
  screen({1000, 500});
  // Nothing covers the screen: both lie where they always did.
  EXPECT_EQ(screenRect(safe), screenRect(plain));
  EXPECT_EQ(screenRect(safe).min.x, 36);
  EXPECT_EQ(screenRect(safe).max.y, 470);

  showBanner();
  ui.setSafeInsets({50, 0, 0, 0});
  for (Vec2 px : {Vec2{1000, 500}, Vec2{2000, 1000}, Vec2{640, 360}, Vec2{2400, 1080}}) {
    screen(px);
    const float k = canvas.scaleFactor();
    const Rect area = ui.usableArea();
    const Rect r = screenRect(safe);
    EXPECT_NEAR(r.min.x, area.min.x + 36 * k, 0.01f) << px.x;
    EXPECT_NEAR(r.max.y, area.max.y - 30 * k, 0.01f) << px.x;
    EXPECT_TRUE(inside(r, area)) << px.x;
    EXPECT_FALSE(inside(screenRect(plain), area)) << px.x;  // under the banner and the notch
  }
}

TEST_F(Usable, FitInsideShrinksAWindowUntilItFitsAndNeverGrowsIt) {
  // A full-screen backdrop holding a 400 x 400 panel whose ribbon sticks out 300 above its centre.
  SceneObject& backdrop = element("Backdrop", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  SceneObject& panel =
      element("Panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}}, &backdrop);
  SceneObject& ribbon =
      element("Ribbon", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 250}, {300, 100}}, &panel);
  UiRect& pr = *panel.find<UiRect>();
  pr.setSafeArea(true);
  pr.setFitInside(true);
  struct Case {
    Vec2 screen;
    float scale;  // the panel's own scale once fitted
  };
  // 500 high: panel and ribbon span 500 units, with 468 of room inside the margins, and the
  // panel moves down until the ribbon's top clears the top margin.
  // A square screen gives the canvas 707 units each way: room to spare, and it stays at 1.
  const Case cases[] = {{{1000, 500}, 468.0f / 500}, {{1000, 1000}, 1}};
  for (const Case& c : cases) {
    screen(c.screen);
    EXPECT_NEAR(panel.localScale().x, c.scale, 1e-4f) << c.screen.x;
    EXPECT_EQ(panel.localScale().x, panel.localScale().y);
    EXPECT_TRUE(inside(screenRect(ribbon), ui.usableArea())) << c.screen.x;
    EXPECT_TRUE(inside(screenRect(panel), ui.usableArea())) << c.screen.x;
  }
  // A banner and a notch shrink it further, and it still fits beside them.
  showBanner();
  ui.setSafeInsets({0, 0, 0, 30});
  screen({1000, 500});
  EXPECT_LT(panel.localScale().x, 468.0f / 500);
  EXPECT_TRUE(inside(screenRect(ribbon), ui.usableArea()));
  EXPECT_TRUE(inside(screenRect(panel), ui.usableArea()));
}

TEST_F(Usable, CameraKeepsItsAreaInsideTheUsableAreaAndOtherwiseShowsAsAuthored) {
  SceneObject& eye = world.create("Eye");
  eye.setPosition({100, 50, -10});
  Camera& cam = eye.add<Camera>();
  cam.size = 250;  // 500 units high on a 500-pixel screen: one pixel per unit
  cam.keepInView = {800, 400};
  auto corners = [&](Vec2 px) {
    const Vec2 a = cam.worldToScreen({100 - 400, 50 - 200, 0}, px);
    const Vec2 b = cam.worldToScreen({100 + 400, 50 + 200, 0}, px);
    return Rect{a, b};
  };
  screen({1000, 500});
  EXPECT_EQ(cam.pixelsPerUnit({1000, 500}), 1);
  EXPECT_EQ(cam.worldToScreen({100, 50, 0}, {1000, 500}), (Vec2{500, 250}));

  showBanner();
  ui.setSafeInsets({150, 0, 150, 0});  // 700 wide, 460 high: 800 units need 0.875 px each
  screen({1000, 500});
  EXPECT_FLOAT_EQ(cam.pixelsPerUnit({1000, 500}), 0.875f);
  EXPECT_EQ(cam.worldToScreen({100, 50, 0}, {1000, 500}), ui.usableArea().centre());
  EXPECT_TRUE(inside(corners({1000, 500}), ui.usableArea()));
  const Vec2 back = cam.screenToWorld(cam.worldToScreen({333, -70, 0}, {1000, 500}), {1000, 500});
  EXPECT_NEAR(back.x, 333, 1e-3f);
  EXPECT_NEAR(back.y, -70, 1e-3f);

  cam.keepInView = {0, 0};  // off: centred on the screen at its own size
  EXPECT_EQ(cam.pixelsPerUnit({1000, 500}), 1);
  EXPECT_EQ(cam.worldToScreen({100, 50, 0}, {1000, 500}), (Vec2{500, 250}));
}

TEST_F(Usable, AHeldScreenTakesNoTaps) {
  SceneObject& b = element("B", {});  // 100 x 100 at the screen's centre
  const Button& button = b.add<Button>();
  world.setHeld(true);
  pointer(PointerSample::Down, 0, {500, 250});
  frame();
  EXPECT_FALSE(button.pressed());
  pointer(PointerSample::Up, 0, {500, 250});
  frame();
  world.setHeld(false);
  pointer(PointerSample::Down, 0, {500, 250});
  frame();
  EXPECT_TRUE(button.pressed());
}

}  // namespace
