#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace {

using eng::Vec2;

TEST(Camera, ScreenAndWorldConvertBothWays) {
  eng::World w;
  auto& o = w.create("Camera");
  auto& cam = o.add<eng::Camera>();
  cam.size = 5;  // 10 units tall: 72 pixels a unit on a 720-pixel screen
  o.setPosition({3, -2, -10});
  const Vec2 screen{1280, 720};
  struct Case {
    Vec2 pixel, world;
  };
  const Case cases[] = {
      {{640, 360}, {3, -2}},            // the centre is where the camera is
      {{0, 0}, {3 - 640.0f / 72, -7}},  // bottom-left corner
      {{1280, 720}, {3 + 640.0f / 72, 3}},
      {{712, 432}, {4, -1}},
  };
  for (const Case& c : cases) {
    const Vec2 wpt = cam.screenToWorld(c.pixel, screen);
    EXPECT_NEAR(wpt.x, c.world.x, 1e-4f);
    EXPECT_NEAR(wpt.y, c.world.y, 1e-4f);
    const Vec2 back = cam.worldToScreen({c.world.x, c.world.y, 0}, screen);
    EXPECT_NEAR(back.x, c.pixel.x, 1e-3f);
    EXPECT_NEAR(back.y, c.pixel.y, 1e-3f);
  }
  // Zooming out halves the pixels per unit.
  cam.size = 10;
  EXPECT_NEAR(cam.worldToScreen({4, -1, 0}, screen).x, 640 + 36, 1e-3f);
}

TEST(Camera, DegenerateSizeDoesNotDivideByZero) {
  eng::World w;
  auto& cam = w.create("Camera").add<eng::Camera>();
  cam.size = 0;
  const Vec2 p = cam.screenToWorld({10, 10}, {0, 0});
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

}  // namespace
