#include "engine/ui/rect.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"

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

bool UiRect::parentFrame(Frame& f) const {
  SceneObject* p = object().parent();
  if (!p) return false;
  Vec2 size{0, 0}, pivotOf{0.5f, 0.5f};
  if (const UiRect* r = p->find<UiRect>()) {
    size = r->size();
    pivotOf = r->pivot_;
  } else if (const Canvas* c = p->find<Canvas>()) {
    size = c->size();
  } else {
    return false;
  }
  f = {mul(pivotOf, size) * -1.0f, size};
  if (!safeArea_ || camera()) return true;
  const UiSystem* ui = UiSystem::of(object().world());
  if (!ui) return true;
  // The usable area in the parent's local space (screen canvases: world units are pixels).
  const Rect area = ui->usableArea();
  const Vec3 a = p->inverseTransformPoint({area.min.x, area.min.y, 0});
  const Vec3 b = p->inverseTransformPoint({area.max.x, area.max.y, 0});
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y))
    return true;
  const Vec2 lo{std::max(f.min.x, std::min(a.x, b.x)), std::max(f.min.y, std::min(a.y, b.y))};
  const Vec2 hi{std::min(f.min.x + size.x, std::max(a.x, b.x)),
                std::min(f.min.y + size.y, std::max(a.y, b.y))};
  if (hi.x > lo.x && hi.y > lo.y) f = {lo, hi - lo};
  return true;
}

Vec2 UiRect::size() const {
  Frame f;
  parentFrame(f);
  return sizeDelta_ + mul(anchorMax_ - anchorMin_, f.size);
}

Vec2 UiRect::localMin() const { return mul(pivot_, size()) * -1.0f; }

Vec2 UiRect::localMax() const { return mul(Vec2{1 - pivot_.x, 1 - pivot_.y}, size()); }

Vec2 UiRect::anchorReference(const Frame& f) const {
  const Vec2 a = anchorMin_ + mul(anchorMax_ - anchorMin_, pivot_);
  return f.min + mul(a, f.size);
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

void UiRect::remember(const Frame& f) {
  const Vec3 lp = object().localPosition();
  placed_ = {anchorMin_, anchorMax_, pivot_, anchoredPosition_, sizeDelta_, f, {lp.x, lp.y}};
  placedValid_ = true;
}

void UiRect::layout() {
  Frame f;
  parentFrame(f);
  if (!placedByCanvas()) {
    const Vec2 p = anchorReference(f) + anchoredPosition_;
    object().setLocalPosition({p.x, p.y, object().localPosition().z});
    if (fitInside_) fit(f);
  }
  remember(f);
}

void UiRect::adoptPosition() {
  Frame f;
  parentFrame(f);
  if (!placedByCanvas()) anchoredPosition_ = object().localPosition().xy() - anchorReference(f);
  remember(f);
}

namespace {

// The box around a rectangle and every rectangle below it, in the object's own units relative
// to its pivot; a mask's children count only as far as the mask shows them.
void extent(const SceneObject& o, const UiRect& r, Vec2& lo, Vec2& hi) {
  lo = r.localMin();
  hi = r.localMax();
  if (o.find<Mask>()) return;
  for (const SceneObject* c : o.children()) {
    const UiRect* cr = c->find<UiRect>();
    if (!cr || c->destroyed()) continue;
    Vec2 clo, chi;
    extent(*c, *cr, clo, chi);
    const Vec3 p = c->localPosition(), k = c->localScale();
    lo = {std::min(lo.x, p.x + std::min(clo.x * k.x, chi.x * k.x)),
          std::min(lo.y, p.y + std::min(clo.y * k.y, chi.y * k.y))};
    hi = {std::max(hi.x, p.x + std::max(clo.x * k.x, chi.x * k.x)),
          std::max(hi.y, p.y + std::max(clo.y * k.y, chi.y * k.y))};
  }
}

}  // namespace

void UiRect::fit(const Frame& f) {
  Vec2 lo, hi;
  extent(object(), *this, lo, hi);
  const Vec2 room = f.size - Vec2{2 * kFitMargin, 2 * kFitMargin};
  const Vec2 need = hi - lo;
  float s = 1;
  if (need.x > 0) s = std::min(s, room.x / need.x);
  if (need.y > 0) s = std::min(s, room.y / need.y);
  s = std::max(s, 0.05f);  // a frame with no room left: kept small but visible
  // Then moved, as little as it takes, so that the whole of it lies inside the frame.
  Vec3 at = object().localPosition();
  const Vec2 fmin = f.min + Vec2{kFitMargin, kFitMargin};
  const Vec2 fmax = f.min + f.size - Vec2{kFitMargin, kFitMargin};
  auto shift = [s](float& p, float l, float h, float a, float b) {
    if (p + s * h > b) p = b - s * h;
    if (p + s * l < a) p = a - s * l;
  };
  shift(at.x, lo.x, hi.x, fmin.x, fmax.x);
  shift(at.y, lo.y, hi.y, fmin.y, fmax.y);
  if (at != object().localPosition()) object().setLocalPosition(at);
  const Vec3 k = object().localScale();
  if (k.x != s || k.y != s) object().setLocalScale({s, s, k.z});
}

bool UiRect::sync() {
  const Vec3 lp = object().localPosition(), ls = object().localScale();
  place();
  return object().localPosition() != lp || object().localScale() != ls;
}

void UiRect::place() {
  if (placedByCanvas()) {
    // The canvas owns this object's place; only the fields it wrote are recorded.
    if (!placedValid_) remember({});
    return;
  }
  Frame f;
  const bool hasParent = parentFrame(f);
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
  if (p.anchorMin != anchorMin_ || p.anchorMax != anchorMax_ || p.pivot != pivot_ ||
      p.anchoredPosition != anchoredPosition_ || p.sizeDelta != sizeDelta_ || p.frame != f)
    layout();
  else if (fitInside_)
    layout();  // what lies below may have grown or shrunk: placed and fitted again
}

void UiRect::markChanged() {
  if (UiSystem* ui = UiSystem::of(object().world())) ui->markChanged(object());
}

void UiRect::onCreate() {
  if (!placedValid_) sync();
}

void UiRect::setPivotKeepPlace(Vec2 p) {
  const Vec2 s = size();
  const Vec3 w = object().transformPoint({(p.x - pivot_.x) * s.x, (p.y - pivot_.y) * s.y, 0});
  pivot_ = p;
  object().setPosition({w.x, w.y, object().position().z});
  adoptPosition();
  markChanged();  // the frames of the rectangles below moved with the pivot
}

void UiRect::setAnchorsKeepPlace(Vec2 min, Vec2 max) {
  // Keep the corners: the size changes by the anchors' spread of the parent.
  Frame f;
  parentFrame(f);
  const Vec2 s = size();
  anchorMin_ = min;
  anchorMax_ = max;
  sizeDelta_ = s - mul(anchorMax_ - anchorMin_, f.size);
  adoptPosition();
  markChanged();
}

// ---- Canvas ----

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
    r->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    r->setPivot({0.5f, 0.5f});
    r->setAnchoredPosition({0, 0});
    r->setSizeDelta(size());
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
