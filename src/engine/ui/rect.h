#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

class Camera;

// Layout rectangle of a UI element, relative to the parent's rectangle. The object's position
// is the pivot's place; on a screen canvas world units are screen pixels (origin bottom-left).
class UiRect : public Component {
 public:
  static constexpr const char* kTypeName = "UiRect";
  static void describe(TypeBuilder<UiRect>& t);
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  // Size in the canvas's own units (sizeDelta plus the anchors' spread of the parent).
  Vec2 size() const;
  // World corners: bottom-left, top-left, top-right, bottom-right.
  void worldCorners(Vec3 out[4]) const;
  // Screen point to the rectangle's local space, relative to its pivot. False if it cannot.
  bool screenPointToLocal(Vec2 screen, const Camera* camera, Vec2& local) const;
  bool contains(Vec2 screen) const;
  // Places the object from anchors/anchoredPosition within the parent rectangle.
  void layout();
  // Sets anchors/pivot while keeping the element where it is on screen.
  void setPivotKeepPlace(Vec2 pivot);
};

// Root of a UI tree drawn over the screen; scales its reference resolution to the window.
class Canvas : public Component {
 public:
  static constexpr const char* kTypeName = "Canvas";
  static void describe(TypeBuilder<Canvas>& t);
  Vec2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0.5f;  // 0: match width, 1: match height
  int sortOrder = 0;
  float scaleFactor() const { return scale_; }
  void setScreenSize(Vec2 pixels);  // re-lays out the tree

 private:
  float scale_ = 1;
};

}  // namespace eng
