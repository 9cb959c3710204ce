#include "engine/render/camera.h"

#include "engine/core/reflect.h"

namespace eng {

void Camera::describe(TypeBuilder<Camera>& t) {
  t.field("background", &Camera::background).field("size", &Camera::size);
}

namespace {
// Screen pixels per world unit: the camera shows 2 * size units across the screen's height.
float pixelsPerUnit(float size, Vec2 screenSize) {
  return size > 0 && screenSize.y > 0 ? screenSize.y / (2 * size) : 1;
}
}  // namespace

Vec2 Camera::screenToWorld(Vec2 screen, Vec2 screenSize) const {
  const float ppu = pixelsPerUnit(size, screenSize);
  const Vec3 c = object().position();
  return {c.x + (screen.x - screenSize.x / 2) / ppu, c.y + (screen.y - screenSize.y / 2) / ppu};
}

Vec2 Camera::worldToScreen(Vec3 world, Vec2 screenSize) const {
  const float ppu = pixelsPerUnit(size, screenSize);
  const Vec3 c = object().position();
  return {screenSize.x / 2 + (world.x - c.x) * ppu, screenSize.y / 2 + (world.y - c.y) * ppu};
}

}  // namespace eng
