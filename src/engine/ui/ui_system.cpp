#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/type_info.h"
#include "engine/platform/ads.h"
#include "engine/render/camera.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect.h"
#include "engine/ui/widgets.h"

namespace eng {

namespace {

// Pre-order over the live tree; `f` returns false to skip an object's children.
template <class F>
void walk(SceneObject& o, F& f) {
  if (o.destroyed() || !f(o)) return;
  for (std::size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i), f);
}

bool takesPresses(const Component& c) {
  return c.isActiveAndEnabled() && dynamic_cast<const PointerHandler*>(&c) != nullptr;
}

// The press goes to the nearest object, from the hit one upwards, with an enabled handler.
SceneObject* handlerObject(SceneObject* o, std::vector<Ref<Component>>& out) {
  for (; o; o = o->parent()) {
    for (auto& c : o->components())
      if (takesPresses(*c)) out.emplace_back(c.get());
    if (!out.empty()) return o;
  }
  return nullptr;
}

template <class Fn>
void deliver(const std::vector<Ref<Component>>& handlers, bool onlyEnabled, Fn fn) {
  for (const Ref<Component>& h : handlers) {
    Component* c = h.get();
    if (!c || c->object().destroyed() || (onlyEnabled && !c->isActiveAndEnabled())) continue;
    if (auto* p = dynamic_cast<PointerHandler*>(c)) fn(*p);
  }
}

}  // namespace

UiSystem::UiSystem() {
  // Room for the taps of a few fingers at once, so that pressing a button does not allocate.
  constexpr std::size_t kFingers = 4, kHandlers = 8;
  presses_.reserve(kFingers);
  samples_.reserve(16);
  canvases_.reserve(16);
  queued_.reserve(kMaxQueued);
  working_.reserve(kMaxQueued);
  fitted_.reserve(16);
  below_.reserve(kMaxQueued);
  delivering_.reserve(kHandlers);
  spareHandlers_.reserve(kFingers * 2);
  for (std::size_t i = 0; i < kFingers; ++i) spareHandlers_.emplace_back().reserve(kHandlers);
}

std::vector<Ref<Component>> UiSystem::handlerList() {
  if (spareHandlers_.empty()) return {};
  std::vector<Ref<Component>> list = std::move(spareHandlers_.back());
  spareHandlers_.pop_back();
  return list;
}

void UiSystem::keepHandlerList(std::vector<Ref<Component>> list) {
  list.clear();
  spareHandlers_.push_back(std::move(list));
}

template <class Fn>
void UiSystem::deliverToCopy(const std::vector<Ref<Component>>& handlers, Fn fn) {
  // The copy's storage is kept for the next tap; a delivery from inside a handler makes its own.
  std::vector<Ref<Component>> copy;
  copy.swap(delivering_);
  copy.assign(handlers.begin(), handlers.end());
  deliver(copy, true, fn);
  copy.clear();
  if (copy.capacity() > delivering_.capacity()) delivering_.swap(copy);
}

UiSystem& UiSystem::install(World& w) {
  if (UiSystem* ui = of(w)) return *ui;
  return w.addSystem(std::make_unique<UiSystem>());
}

void UiSystem::setScreenSize(Vec2 pixels) {
  screen_ = pixels;
  updateUsableArea(nullptr);
}

void UiSystem::setSafeInsets(Insets insets) {
  auto edge = [](float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; };
  insets_ = {edge(insets.left), edge(insets.top), edge(insets.right), edge(insets.bottom)};
  updateUsableArea(nullptr);
}

void UiSystem::updateUsableArea(World* w) {
  if (w)
    if (platform::Ads* ads = platform::Ads::of(*w)) banner_ = ads->network().coveredEdges(screen_);
  Rect r{{insets_.left, std::max(insets_.bottom, banner_.bottom)},
         {screen_.x - insets_.right, screen_.y - std::max(insets_.top, banner_.top)}};
  // Insets that leave nothing usable (a bad setting, a tiny window) are ignored.
  if (r.max.x - r.min.x < 1 || r.max.y - r.min.y < 1) r = {{0, 0}, screen_};
  usable_ = r;
}

void UiSystem::findTops(World& w) {
  // Only trees that hold UI (or a camera, which frames the usable area) need the walk: the
  // top-most objects with a rectangle, a canvas or a camera are found again only after the
  // trees change.
  uiTops_.clear();
  auto find = [this](SceneObject& o) {
    if (!o.find<Canvas>() && !o.find<UiRect>() && !o.find<Camera>()) return true;
    uiTops_.emplace_back(&o);
    return false;
  };
  for (std::size_t i = 0; i < w.roots().size(); ++i) walk(*w.roots()[i], find);
  uiTopsAt_ = w.structureClock();
  uiTopsKnown_ = true;
}

void UiSystem::layout(World& w) {
  updateUsableArea(&w);
  const bool treesChanged = uiTopsAt_ != w.structureClock() || !uiTopsKnown_;
  if (treesChanged) findTops(w);
  // What this pass lays out; marks made while it runs are its own and left out, refits for
  // the next pass are queued as it goes.
  working_.swap(queued_);
  queued_.clear();
  inPass_ = true;
  if (treesChanged || layoutAll_ || usable_ != laidOutArea_ || screen_ != laidOutScreen_)
    layoutAll(w);
  else
    layoutChanged();
  inPass_ = false;
  working_.clear();
  fitted_.clear();
  below_.clear();
}

void UiSystem::layoutAll(World&) {
  layoutAll_ = false;
  laidOutArea_ = usable_;
  laidOutScreen_ = screen_;
  rootCanvases_.clear();
  auto visit = [this](SceneObject& o) {
    Canvas* c = o.find<Canvas>();
    UiRect* r = o.find<UiRect>();
    // Moves of the objects of UI trees are heard of, so that a pass need not look for them.
    if (c || r || (o.parent() && o.parent()->reportsMoves())) o.setReportMoves(true);
    if (c && c->isRoot()) rootCanvases_.push_back({Ref<Canvas>(c), c->overScreen()});
    layoutOne(o);
    if (Camera* cam = o.find<Camera>()) cam->setUsableArea(usable_, screen_);
    return true;
  };
  for (std::size_t i = 0; i < uiTops_.size(); ++i)
    if (SceneObject* top = uiTops_[i].get()) walk(*top, visit);
}

void UiSystem::layoutChanged() {
  // Root canvases follow the screen and their own fields: a change re-lays out their tree.
  for (RootCanvas& rc : rootCanvases_) {
    Canvas* c = rc.canvas.get();
    if (!c || c->object().destroyed()) continue;
    const bool flipped = c->overScreen() != rc.overScreen;
    rc.overScreen = c->overScreen();
    if (placeCanvas(*c) || flipped) layoutBelow(c->object());
  }
  for (const Ref<SceneObject>& ref : working_) {
    SceneObject* o = ref.get();
    if (!o || o->destroyed()) continue;
    // Left to a marked object above it, or already laid out with one.
    bool covered = false;
    for (const SceneObject* p = o; p && !covered; p = p->parent()) {
      covered = std::find(below_.begin(), below_.end(), p) != below_.end();
      if (p != o)
        covered = covered || std::any_of(working_.begin(), working_.end(),
                                         [p](const Ref<SceneObject>& q) { return q.get() == p; });
    }
    if (covered) continue;
    // A full pass lays out the fitting rectangles above an object before it, seeing what lies
    // below them as the last pass left it; so does this one, top-most first.
    std::size_t from = fitted_.size();
    for (SceneObject* p = o->parent(); p; p = p->parent())
      if (const UiRect* r = p->find<UiRect>();
          r && r->fitInside() && std::find(fitted_.begin(), fitted_.end(), p) == fitted_.end())
        fitted_.push_back(p);
    std::reverse(fitted_.begin() + static_cast<std::ptrdiff_t>(from), fitted_.end());
    SceneObject* moved = nullptr;
    for (; from < fitted_.size(); ++from) {
      SceneObject& f = *fitted_[from];
      const Vec3 lp = f.localPosition(), ls = f.localScale();
      layoutOne(f);
      if (!moved && (f.localPosition() != lp || f.localScale() != ls)) moved = &f;
    }
    // A fitting rectangle that moved or scaled moves the frames of everything below it.
    layoutBelow(moved ? *moved : *o);
  }
}

bool UiSystem::placeCanvas(Canvas& c) {
  if (!c.overScreen() || !c.isRoot()) return false;
  SceneObject& o = c.object();
  const UiRect* r = o.find<UiRect>();
  const Vec3 lp = o.localPosition(), ls = o.localScale();
  const Vec2 size = r ? r->sizeDelta() : Vec2{0, 0};
  const float scale = c.scaleFactor();
  if (c.screenSize() != screen_)
    c.setScreenSize(screen_);
  else
    c.place();
  return o.localPosition() != lp || o.localScale() != ls || scale != c.scaleFactor() ||
         (r && r->sizeDelta() != size);
}

void UiSystem::layoutBelow(SceneObject& o) {
  below_.push_back(&o);
  auto visit = [this](SceneObject& x) {
    layoutOne(x);
    return true;
  };
  walk(o, visit);
}

void UiSystem::layoutOne(SceneObject& o) {
  ++laidOut_;
  if (Canvas* c = o.find<Canvas>()) placeCanvas(*c);
  if (UiRect* r = o.find<UiRect>(); r && r->sync()) refitAbove(o);
}

void UiSystem::refitAbove(const SceneObject& o) {
  for (SceneObject* p = o.parent(); p; p = p->parent())
    if (const UiRect* r = p->find<UiRect>(); r && r->fitInside()) queue(*p);
}

void UiSystem::queue(SceneObject& o) {
  if (layoutAll_) return;
  for (const Ref<SceneObject>& q : queued_)
    if (q.get() == &o) return;
  if (queued_.size() >= kMaxQueued) {
    layoutAll_ = true;
    queued_.clear();
    return;
  }
  queued_.emplace_back(&o);
}

void UiSystem::markChanged(SceneObject& o) {
  if (!inPass_) queue(o);
}

void UiSystem::objectMoved(SceneObject& o) {
  if (!o.destroyed()) markChanged(o);
}

void UiSystem::beginFrame(World& w) {
  const Input* in = Input::of(w);
  if (in) screen_ = in->screenSize();
  layout(w);
  if (!in || w.held()) return;  // held: the game behind the prompt takes no taps
  // A full-screen advert takes the taps of its frames; nothing under it sees them.
  if (const platform::Ads* ads = platform::Ads::of(w); ads && ads->capturesPointers()) return;
  // Copied: a handler may feed more input or change the tree while we deliver.
  std::vector<PointerSample> samples;
  samples.swap(samples_);
  samples.assign(in->pointers().begin(), in->pointers().end());
  for (const PointerSample& s : samples) route(w, s);
  samples.clear();
  if (samples.capacity() > samples_.capacity()) samples_.swap(samples);
}

void UiSystem::lateFrame(World& w) { layout(w); }

void UiSystem::sceneLoaded(World& w) { layout(w); }

SceneObject* UiSystem::hitTest(World& w, Vec2 screen) const {
  std::vector<Canvas*>& canvases = canvases_;
  canvases.clear();
  auto collect = [&canvases](SceneObject& o) {
    if (!o.activeInHierarchy()) return false;
    if (Canvas* c = o.find<Canvas>(); c && c->isActiveAndEnabled()) {
      canvases.push_back(c);
      return false;  // nested canvases are part of their root
    }
    return true;
  };
  // Canvases lie at or below the tops of the UI trees, found in tree order as the roots are; a
  // tree changed since the last pass is searched from the roots.
  if (uiTopsKnown_ && uiTopsAt_ == w.structureClock()) {
    for (const Ref<SceneObject>& top : uiTops_)
      if (SceneObject* t = top.get()) walk(*t, collect);
  } else {
    for (std::size_t i = 0; i < w.roots().size(); ++i) walk(*w.roots()[i], collect);
  }
  // The order canvases are drawn in: sortOrder, then creation. Creation orders differ, so a
  // plain sort gives that order without the buffer a stable sort would allocate.
  std::sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder
                                        : a->creationOrder() < b->creationOrder();
  });

  SceneObject* top = nullptr;
  auto visit = [&top, screen](SceneObject& o) {
    if (!o.activeInHierarchy()) return false;
    const UiRect* r = o.find<UiRect>();
    if (const Mask* m = o.find<Mask>(); m && m->isActiveAndEnabled() && r && !r->contains(screen))
      return false;  // clipped away, children included
    const Image* img = o.find<Image>();
    if (img && img->raycastTarget && img->isActiveAndEnabled() && r && r->contains(screen))
      top = &o;  // later in the walk draws on top
    return true;
  };
  for (Canvas* c : canvases) walk(c->object(), visit);
  return top;
}

SceneObject* UiSystem::pressTarget(int pointerId) const {
  for (const Press& p : presses_)
    if (p.id == pointerId) return p.target.get();
  return nullptr;
}

void UiSystem::release(Press press, Vec2 position) {
  const SceneObject* t = press.target.get();
  const UiRect* r = findOn<UiRect>(t);
  const PointerEvent e{press.id, position, position - press.last, r ? r->camera() : nullptr};
  // Every handler that took the press hears the release, so presses and releases pair up.
  deliver(press.handlers, false, [&e](PointerHandler& h) { h.onPointerUp(e); });
  keepHandlerList(std::move(press.handlers));
}

void UiSystem::route(World& w, const PointerSample& s) {
  auto it =
      std::find_if(presses_.begin(), presses_.end(), [&s](const Press& p) { return p.id == s.id; });
  switch (s.kind) {
    case PointerSample::Down: {
      if (it != presses_.end()) {
        // A press without its release (a lost event): end the old one first.
        Press old = std::move(*it);
        presses_.erase(it);
        release(std::move(old), s.position);
      }
      SceneObject* hit = hitTest(w, s.position);
      if (!hit) return;
      Press p{s.id, s.position, {}, handlerList()};
      SceneObject* target = handlerObject(hit, p.handlers);
      if (!target) {
        keepHandlerList(std::move(p.handlers));
        return;
      }
      p.target.reset(target);
      const UiRect* r = target->find<UiRect>();
      const PointerEvent e{s.id, s.position, {0, 0}, r ? r->camera() : nullptr};
      presses_.push_back(std::move(p));
      deliverToCopy(presses_.back().handlers, [&e](PointerHandler& h) { h.onPointerDown(e); });
      return;
    }
    case PointerSample::Move: {
      if (it == presses_.end() || it->last == s.position) return;
      const SceneObject* t = it->target.get();
      const UiRect* r = findOn<UiRect>(t);
      const PointerEvent e{s.id, s.position, s.position - it->last, r ? r->camera() : nullptr};
      it->last = s.position;
      deliverToCopy(it->handlers, [&e](PointerHandler& h) { h.onPointerDrag(e); });
      return;
    }
    case PointerSample::Up: {
      if (it == presses_.end()) return;
      Press p = std::move(*it);
      presses_.erase(it);
      release(std::move(p), s.position);
      return;
    }
  }
}

void registerUiTypes() {
  types().add<UiRect>();
  types().add<Canvas>();
  types().add<Text>();
  types().add<Image>();
  types().add<Mask>();
  types().add<Button>();
  types().add<Slider>();
}

}  // namespace eng
