#include "engine/render/camera.h"

#include "engine/core/scene_object.h"

#include <algorithm>

namespace eng {

void Camera::setUsableArea(Rect pixels, Vec2 screenSize) {
  usable_ = pixels;
  usableScreen_ = screenSize;
}

bool Camera::framed(Vec2 screenSize) const {
  return keepInView.x > 0 && keepInView.y > 0 && usableScreen_ == screenSize &&
         usable_.size().x > 0 && usable_.size().y > 0;
}

// Screen pixels per world unit: the camera shows 2 * size units across the screen's height,
// fewer pixels per unit when that would not keep `keepInView` inside the usable area.
float Camera::pixelsPerUnit(Vec2 screenSize) const {
  float ppu = size > 0 && screenSize.y > 0 ? screenSize.y / (2 * size) : 1;
  if (framed(screenSize)) {
    const Vec2 room = usable_.size();
    ppu = std::min({ppu, room.x / keepInView.x, room.y / keepInView.y});
  }
  return ppu;
}

Vec2 Camera::centre(Vec2 screenSize) const {
  return framed(screenSize) ? usable_.centre() : screenSize * 0.5f;
}

Vec2 Camera::screenToWorld(Vec2 screen, Vec2 screenSize) const {
  const float ppu = pixelsPerUnit(screenSize);
  const Vec3 c = object().position();
  const Vec2 m = centre(screenSize);
  return {c.x + (screen.x - m.x) / ppu, c.y + (screen.y - m.y) / ppu};
}

Vec2 Camera::worldToScreen(Vec3 world, Vec2 screenSize) const {
  const float ppu = pixelsPerUnit(screenSize);
  const Vec3 c = object().position();
  const Vec2 m = centre(screenSize);
  return {m.x + (world.x - c.x) * ppu, m.y + (world.y - c.y) * ppu};
}

}  // namespace eng
