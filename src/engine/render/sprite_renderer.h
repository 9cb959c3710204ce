#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"

namespace eng {

// Draws a sprite at the object's position, scaled and rotated by its transform.
class SpriteRenderer final : public Component {
 public:
  static constexpr const char* kTypeName = "SpriteRenderer";
  static constexpr bool kReusable = true;
  static void describe(TypeBuilder<SpriteRenderer>& t);
  SpriteRef sprite;
  Color color{1, 1, 1, 1};
  bool flipX = false;
  bool flipY = false;
  int sortOrder = 0;
  // World size at scale 1; (0, 0) means the sprite's own size.
  Vec2 size{0, 0};
};

// A straight line between two world points.
class LineRenderer final : public Component {
 public:
  static constexpr const char* kTypeName = "LineRenderer";
  static void describe(TypeBuilder<LineRenderer>& t);
  Vec3 start{0, 0, 0};
  Vec3 end{1, 0, 0};
  float width = 0.05f;
  Color color{1, 1, 1, 1};
  int sortOrder = 0;
  // Index 0 is the start, 1 the end.
  void setPosition(int index, Vec3 p) { (index == 0 ? start : end) = p; }
};

}  // namespace eng
