#include "engine/ui/rect.h"

#include <cmath>

#include "engine/core/reflect.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_system.h"

namespace eng {

namespace {

Vec2 mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

// Pre-order walk below `o` (not `o` itself).
template <class F>
void forEachBelow(SceneObject& o, F&& f) {
  for (SceneObject* c : o.children()) {
    if (c->destroyed()) continue;
    f(*c);
    forEachBelow(*c, f);
  }
}

}  // namespace

void UiRect::describe(TypeBuilder<UiRect>& t) {
  t.field("anchorMin", &UiRect::anchorMin)
      .field("anchorMax", &UiRect::anchorMax)
      .field("pivot", &UiRect::pivot)
      .field("anchoredPosition", &UiRect::anchoredPosition)
      .field("sizeDelta", &UiRect::sizeDelta);
}

bool UiRect::parentRect(Vec2& size, Vec2& pivotOut) const {
  SceneObject* p = object().parent();
  if (!p) return false;
  if (const UiRect* r = p->find<UiRect>()) {
    size = r->size();
    pivotOut = r->pivot;
    return true;
  }
  if (const Canvas* c = p->find<Canvas>()) {
    size = c->size();
    pivotOut = {0.5f, 0.5f};
    return true;
  }
  return false;
}

Vec2 UiRect::size() const {
  Vec2 ps{0, 0}, pp;
  parentRect(ps, pp);
  return sizeDelta + mul(anchorMax - anchorMin, ps);
}

Vec2 UiRect::localMin() const { return mul(pivot, size()) * -1.0f; }

Vec2 UiRect::localMax() const { return mul(Vec2{1 - pivot.x, 1 - pivot.y}, size()); }

Vec2 UiRect::anchorReference(Vec2 parentSize, Vec2 parentPivot) const {
  const Vec2 parentMin = mul(parentPivot, parentSize) * -1.0f;
  const Vec2 a = anchorMin + mul(anchorMax - anchorMin, pivot);
  return parentMin + mul(a, parentSize);
}

void UiRect::worldCorners(Vec3 out[4]) const {
  const Vec2 lo = localMin(), hi = localMax();
  out[0] = object().transformPoint({lo.x, lo.y, 0});
  out[1] = object().transformPoint({lo.x, hi.y, 0});
  out[2] = object().transformPoint({hi.x, hi.y, 0});
  out[3] = object().transformPoint({hi.x, lo.y, 0});
}

bool UiRect::screenPointToLocal(Vec2 screen, const Camera* cam, Vec2& local) const {
  const Vec3 s = object().lossyScale();
  if (s.x == 0 || s.y == 0 || !std::isfinite(screen.x) || !std::isfinite(screen.y)) return false;
  Vec3 world{screen.x, screen.y, 0};
  if (cam) {
    // The camera draws to the whole screen. A canvas in the world is never laid out to the
    // screen, so its own screen size is only a default (a tap on a phone-shaped screen would
    // miss by the difference in aspect).
    Vec2 pixels{0, 0};
    if (auto* ui = UiSystem::of(object().world())) pixels = ui->screenSize();
    if (pixels.x <= 0 || pixels.y <= 0)
      if (const Canvas* c = canvas()) pixels = c->screenSize();
    if (pixels.x <= 0 || pixels.y <= 0) return false;
    const Vec2 w = cam->screenToWorld(screen, pixels);
    world = {w.x, w.y, 0};
  }
  const Vec3 l = object().inverseTransformPoint(world);
  local = l.xy();
  return std::isfinite(local.x) && std::isfinite(local.y);
}

bool UiRect::contains(Vec2 screen) const {
  Vec2 l;
  if (!screenPointToLocal(screen, camera(), l)) return false;
  const Vec2 lo = localMin(), hi = localMax();
  return l.x >= lo.x && l.x <= hi.x && l.y >= lo.y && l.y <= hi.y;
}

Canvas* UiRect::canvas() const {
  for (SceneObject* o = &object(); o; o = o->parent())
    if (Canvas* c = o->find<Canvas>()) return c;
  return nullptr;
}

const Camera* UiRect::camera() const {
  // The camera of the root canvas decides; nested canvases draw with their root.
  const Canvas* root = nullptr;
  for (SceneObject* o = &object(); o; o = o->parent())
    if (Canvas* c = o->find<Canvas>()) root = c;
  return root ? root->worldCamera.get() : nullptr;
}

bool UiRect::placedByCanvas() const {
  const Canvas* c = object().find<Canvas>();
  return c && c->isRoot() && c->overScreen();
}

void UiRect::remember(Vec2 parentSize, Vec2 parentPivot) {
  const Vec3 lp = object().localPosition();
  placed_ = {anchorMin, anchorMax,  pivot,       anchoredPosition,
             sizeDelta, parentSize, parentPivot, {lp.x, lp.y}};
  placedValid_ = true;
}

void UiRect::layout() {
  Vec2 ps{0, 0}, pp{0.5f, 0.5f};
  parentRect(ps, pp);
  if (!placedByCanvas()) {
    const Vec2 p = anchorReference(ps, pp) + anchoredPosition;
    object().setLocalPosition({p.x, p.y, object().localPosition().z});
  }
  remember(ps, pp);
}

void UiRect::adoptPosition() {
  Vec2 ps{0, 0}, pp{0.5f, 0.5f};
  parentRect(ps, pp);
  if (!placedByCanvas()) anchoredPosition = object().localPosition().xy() - anchorReference(ps, pp);
  remember(ps, pp);
}

void UiRect::sync() {
  if (placedByCanvas()) {
    // The canvas owns this object's place; only the fields it wrote are recorded.
    if (!placedValid_) remember({0, 0}, {0.5f, 0.5f});
    return;
  }
  Vec2 ps{0, 0}, pp{0.5f, 0.5f};
  const bool hasParent = parentRect(ps, pp);
  if (!placedValid_) {
    // First placement: from the fields under a parent rectangle, from the position otherwise.
    if (hasParent)
      layout();
    else
      adoptPosition();
    return;
  }
  const Vec3 lp = object().localPosition();
  if (lp.x != placed_.local.x || lp.y != placed_.local.y) {
    adoptPosition();
    return;
  }
  const Placement& p = placed_;
  if (p.anchorMin != anchorMin || p.anchorMax != anchorMax || p.pivot != pivot ||
      p.anchoredPosition != anchoredPosition || p.sizeDelta != sizeDelta || p.parentSize != ps ||
      p.parentPivot != pp)
    layout();
}

void UiRect::onCreate() {
  if (!placedValid_) sync();
}

void UiRect::setPivotKeepPlace(Vec2 p) {
  const Vec2 s = size();
  const Vec3 w = object().transformPoint({(p.x - pivot.x) * s.x, (p.y - pivot.y) * s.y, 0});
  pivot = p;
  object().setPosition({w.x, w.y, object().position().z});
  adoptPosition();
}

void UiRect::setAnchorsKeepPlace(Vec2 min, Vec2 max) {
  // Keep the corners: the size changes by the anchors' spread of the parent.
  Vec2 ps{0, 0}, pp;
  parentRect(ps, pp);
  const Vec2 s = size();
  anchorMin = min;
  anchorMax = max;
  sizeDelta = s - mul(anchorMax - anchorMin, ps);
  adoptPosition();
}

// ---- Canvas ----

void Canvas::describe(TypeBuilder<Canvas>& t) {
  t.field("referenceResolution", &Canvas::referenceResolution)
      .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .field("sortOrder", &Canvas::sortOrder)
      .field("worldCamera", &Canvas::worldCamera);
}

bool Canvas::isRoot() const {
  for (SceneObject* o = object().parent(); o; o = o->parent())
    if (o->find<Canvas>()) return false;
  return true;
}

Vec2 Canvas::size() const {
  if (!overScreen() || !isRoot())
    if (const UiRect* r = object().find<UiRect>()) return r->size();
  return scale_ > 0 ? screen_ / scale_ : Vec2{0, 0};
}

void Canvas::setScreenSize(Vec2 pixels) {
  screen_ = pixels;
  place();
  layoutTree();
}

void Canvas::updateScale() {
  scale_ = 1;
  const Vec2 ref = referenceResolution, px = screen_;
  if (overScreen() && px.x > 0 && px.y > 0 && ref.x > 0 && ref.y > 0) {
    // Blend width and height matching in log space, so 2x wider and 2x narrower balance.
    const float lw = std::log2(px.x / ref.x), lh = std::log2(px.y / ref.y);
    scale_ = std::exp2(lw + (lh - lw) * clamp01(matchWidthOrHeight));
  }
}

void Canvas::place() {
  updateScale();
  if (!overScreen() || !isRoot()) return;
  SceneObject& o = object();
  if (UiRect* r = o.find<UiRect>()) {
    r->anchorMin = r->anchorMax = r->pivot = {0.5f, 0.5f};
    r->anchoredPosition = {0, 0};
    r->sizeDelta = size();
  }
  const Vec3 ps = o.parent() ? o.parent()->lossyScale() : Vec3{1, 1, 1};
  const Vec3 want{ps.x != 0 ? scale_ / ps.x : scale_, ps.y != 0 ? scale_ / ps.y : scale_, 1};
  if (o.localScale() != want) o.setLocalScale(want);
  const Vec3 centre{screen_.x / 2, screen_.y / 2, o.position().z};
  if (o.position() != centre) o.setPosition(centre);
}

void Canvas::layoutTree() {
  forEachBelow(object(), [](SceneObject& o) {
    if (UiRect* r = o.find<UiRect>()) r->sync();
  });
}

void Canvas::onEnable() {
  // Sized at once, so that elements created with it lay out against the screen; the object
  // itself is placed by the next layout pass, once every field has its value.
  if (auto* ui = UiSystem::of(world())) screen_ = ui->screenSize();
  updateScale();
}

}  // namespace eng
