#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {

class Camera;
class Canvas;

// Layout rectangle of a UI element, relative to the parent's rectangle. The object's position
// is the pivot's place; on a screen canvas world units are screen pixels (origin bottom-left).
// Placement rule (docs/ui.md): a direct write of the object's position wins and anchoredPosition
// follows it at the next layout pass; otherwise changed fields or a changed parent move the
// object.
class UiRect final : public Component {
 public:
  static constexpr const char* kTypeName = "UiRect";
  static void describe(TypeBuilder<UiRect>& t);
  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 anchoredPosition() const { return anchoredPosition_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  // On a screen canvas: anchor against the part of the parent's rectangle that lies inside the
  // screen's usable area (UiSystem::usableArea), so banners and notches never cover the element.
  bool safeArea() const { return safeArea_; }
  // Shrink the object's scale (never above 1) until the rectangle and those below it fit inside
  // the parent's rectangle (its usable part with `safeArea`), less kFitMargin on every side, and
  // move it as little as it takes to lie inside.
  bool fitInside() const { return fitInside_; }
  static constexpr float kFitMargin = 16;
  // Each setter that changes a value has the rectangle and those below it laid out again at the
  // next layout pass (docs/ui.md: only what changed is laid out).
  void setAnchorMin(Vec2 v) { set(anchorMin_, v); }
  void setAnchorMax(Vec2 v) { set(anchorMax_, v); }
  void setAnchors(Vec2 min, Vec2 max) {
    set(anchorMin_, min);
    set(anchorMax_, max);
  }
  void setPivot(Vec2 v) { set(pivot_, v); }
  void setAnchoredPosition(Vec2 v) { set(anchoredPosition_, v); }
  void setSizeDelta(Vec2 v) { set(sizeDelta_, v); }
  void setSafeArea(bool v) { set(safeArea_, v); }
  void setFitInside(bool v) { set(fitInside_, v); }
  // Has the next layout pass lay out this rectangle and those below it.
  void markChanged();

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
  void setAnchorsKeepPlace(Vec2 min, Vec2 max);

  // Lower-left and upper-right corners relative to the pivot, in the rectangle's own units.
  Vec2 localMin() const;
  Vec2 localMax() const;
  // anchoredPosition from the object's current position (what a layout pass does after the
  // position was written directly).
  void adoptPosition();
  // One layout pass over this rectangle: see the placement rule above. True when it moved or
  // scaled the object.
  bool sync();
  // The nearest canvas at or above this object, or null.
  Canvas* canvas() const;
  // The camera that shows this rectangle's canvas: null for canvases drawn over the screen.
  const Camera* camera() const;

  void onCreate() override;

 private:
  // The rectangle this one anchors against, in the parent's local space: its lower-left corner
  // relative to the parent's pivot, and its size.
  struct Frame {
    Vec2 min{0, 0}, size{0, 0};
    bool operator==(const Frame&) const = default;
  };
  struct Placement {
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Frame frame;
    Vec2 local;
  };
  // The parent's rectangle (its usable part with `safeArea`); false when the parent has none.
  bool parentFrame(Frame& f) const;
  // The point anchoredPosition is measured from, in the parent's local space.
  Vec2 anchorReference(const Frame& f) const;
  bool placedByCanvas() const;
  void place();
  void remember(const Frame& f);
  void fit(const Frame& f);
  template <class T>
  void set(T& field, T v) {
    if (field == v) return;
    field = v;
    markChanged();
  }
  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_{0, 0};
  Vec2 sizeDelta_{100, 100};
  bool safeArea_ = false;
  bool fitInside_ = false;
  Placement placed_{};
  bool placedValid_ = false;
};

// Root of a UI tree. Drawn over the screen, it scales its reference resolution to the window:
// its rectangle is the screen size / scaleFactor, and world = canvas units x scaleFactor.
// With `worldCamera` set it lives in the world instead, placed and sized as authored, and
// pointer positions are converted through that camera.
class Canvas final : public Component {
 public:
  static constexpr const char* kTypeName = "Canvas";
  static void describe(TypeBuilder<Canvas>& t);
  Vec2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0.5f;  // 0: match width, 1: match height
  int sortOrder = 0;
  Ref<Camera> worldCamera;
  float scaleFactor() const { return scale_; }
  void setScreenSize(Vec2 pixels);  // re-lays out the tree

  Vec2 screenSize() const { return screen_; }
  // The root rectangle's size in canvas units.
  Vec2 size() const;
  bool overScreen() const { return !worldCamera; }
  // A canvas with no canvas above it; only those are placed on the screen.
  bool isRoot() const;
  // Works out the scale factor; keeps a screen canvas's object at the screen centre with it.
  void place();
  // Layout pass over every rectangle below this canvas.
  void layoutTree();

  void onEnable() override;

 private:
  void updateScale();
  float scale_ = 1;
  Vec2 screen_{0, 0};
};

}  // namespace eng
