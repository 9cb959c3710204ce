#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

// Orthographic camera: shows `size` world units above and below its position.
class Camera final : public Component {
 public:
  static constexpr const char* kTypeName = "Camera";
  static void describe(TypeBuilder<Camera>& t);
  Color background{0.2f, 0.3f, 0.5f, 1};
  float size = 5;
  // World units around the camera's position that stay whole inside the screen's usable area:
  // the camera then centres on that area and zooms out as far as it must. (0, 0): off, the
  // camera centres on the screen.
  Vec2 keepInView{0, 0};

  // The usable part of a screen of `screenSize` pixels (the UI's layout pass hands it over).
  void setUsableArea(Rect pixels, Vec2 screenSize);

  // Screen pixel (origin bottom-left) <-> world, for a screen of the given pixel size.
  Vec2 screenToWorld(Vec2 screen, Vec2 screenSize) const;
  Vec2 worldToScreen(Vec3 world, Vec2 screenSize) const;
  float pixelsPerUnit(Vec2 screenSize) const;

 private:
  // The screen point the camera's position shows at.
  Vec2 centre(Vec2 screenSize) const;
  bool framed(Vec2 screenSize) const;
  Rect usable_{};
  Vec2 usableScreen_{0, 0};
};

}  // namespace eng
