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

  // Screen pixel (origin bottom-left) <-> world, for a screen of the given pixel size.
  Vec2 screenToWorld(Vec2 screen, Vec2 screenSize) const;
  Vec2 worldToScreen(Vec3 world, Vec2 screenSize) const;
};

}  // namespace eng
