/*
 * Fits the joystick and the jump button to the player's settings and keeps their touch areas and
 * opacity current. Creation records the authored rectangles and alphas, then applies the settings
 * to them. Each late frame compares the stored settings with those in use, lays the controls out
 * again on a difference, and then places the touch areas and the thumb area and fades the
 * pictures. Layout and fade start from the recorded values, so repeated passes do not compound. A
 * press on the thumb area first centres the ring, then goes through the joystick's own pointer
 * handlers.
 */
#include "game/player/on_screen_controls.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/platform/haptics.h"
#include "engine/platform/prefs.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/player/left_joystick.h"

namespace game {

using eng::Vec2;
using eng::Vec3;

namespace {

struct Box {
  float x0, y0, x1, y1;
  float width() const { return x1 - x0; }
  float height() const { return y1 - y0; }
};

// Corners 0 and 2 are opposite ones; taking the min and max keeps x0 <= x1 and y0 <= y1 even for a
// rectangle flipped by a negative scale.
Box screenBox(const eng::UiRect& r) {
  Vec3 c[4];
  r.worldCorners(c);
  return {std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::max(c[0].x, c[2].x),
          std::max(c[0].y, c[2].y)};
}

// The part of the screen the controls may use: no notch or banner takes a touch area.
Box usableBox(const eng::UiSystem& ui) {
  const eng::Rect a = ui.usableArea();
  return {a.min.x, a.min.y, a.max.x, a.max.y};
}

// Clamps each edge by itself, so a box wholly outside collapses to zero size on the nearest edge
// instead of turning inside out. An x range of -20..80 clipped to 0..1000 becomes 0..80.
Box clipped(Box b, const Box& to) {
  b.x0 = std::clamp(b.x0, to.x0, to.x1);
  b.x1 = std::clamp(b.x1, to.x0, to.x1);
  b.y0 = std::clamp(b.y0, to.y0, to.y1);
  b.y1 = std::clamp(b.y1, to.y0, to.y1);
  return b;
}

// Places a rectangle on its screen box: bottom-left pivot, its size in its own units.
void placeOn(eng::SceneObject& o, const Box& b) {
  eng::UiRect* r = o.find<eng::UiRect>();
  if (!r) return;
  const Vec3 s = o.lossyScale();
  // The size below is divided by the scale: 300 pixels at scale 1.5 need 200 units. A zero scale
  // has no such size, so the rectangle is left as it was.
  if (s.x == 0 || s.y == 0) return;
  r->setPivot({0, 0});
  r->setSizeDelta({b.width() / std::fabs(s.x), b.height() / std::fabs(s.y)});
  o.setPosition({b.x0, b.y0, o.position().z});
}

// Swaps left and right within the parent: anchor 0, pivot 0 and offset 40 become anchor 1, pivot 1
// and offset -40, the same gap from the opposite edge. A second call would undo the first.
void mirror(eng::UiRect& r) {
  const Vec2 lo = r.anchorMin(), hi = r.anchorMax(), p = r.pivot(), at = r.anchoredPosition();
  r.setAnchors({1 - lo.x, lo.y}, {1 - hi.x, hi.y});
  r.setPivot({1 - p.x, p.y});
  r.setAnchoredPosition({-at.x, at.y});
}

constexpr const char* kTouchArea = "TouchArea";

}  // namespace

void OnScreenControls::onCreate() {
  settings_ = ControlSettings::load(eng::platform::Prefs::of(world()));
  if (auto* haptics = eng::platform::Haptics::of(world())) haptics->setEnabled(settings_.vibration);
  // Must come before apply(), which overwrites the very sizes and places recorded here.
  remember();
  apply();
}

// Index 0 is the joystick and index 1 the jump button. The raw pointers kept here are used by
// later frames without a check, so the recorded children and images must outlive this component's
// use of them.
void OnScreenControls::remember() {
  auto authored = [](eng::UiRect* r) {
    return Authored{r,          r->anchorMin(),        r->anchorMax(),
                    r->pivot(), r->anchoredPosition(), r->sizeDelta()};
  };
  eng::SceneObject* objects[2] = {joystick.get(), jumpButton.get()};
  for (std::size_t i = 0; i < 2; ++i) {
    Control& c = controls_[i];
    c = Control{};
    c.object = objects[i];
    if (!c.object) continue;
    if (eng::UiRect* r = c.object->find<eng::UiRect>()) c.own = authored(r);
    if (eng::Image* img = c.object->find<eng::Image>()) c.images.push_back({img, img->color.a});
    for (eng::SceneObject* child : c.object->children()) {
      // placeTouchAreas() sizes this child from the picture, so it is neither scaled with the
      // parts nor faded with the images.
      if (child->name() == kTouchArea) continue;
      if (eng::UiRect* r = child->find<eng::UiRect>()) c.parts.push_back(authored(r));
      if (eng::Image* img = child->find<eng::Image>()) c.images.push_back({img, img->color.a});
    }
  }
  if (const LeftJoystick* stick = joystick.find<LeftJoystick>())
    stickPlaces_ = {stick->posLeft, stick->posRight, stick->posDown};
}

void OnScreenControls::apply() {
  // From the authored layout each time: sizes and sides change it, and the rest of the scene
  // (the joystick's set-up first) works from the result.
  const float s = settings_.scale();
  for (Control& c : controls_) {
    if (eng::UiRect* r = c.own.rect) {
      r->setAnchors(c.own.anchorMin, c.own.anchorMax);
      r->setPivot(c.own.pivot);
      r->setAnchoredPosition(c.own.anchoredPosition);
      r->setSizeDelta(c.own.sizeDelta * s);
      // Mirrors the authored layout restored just above, so applying twice with the left hand set
      // does not flip the control back.
      if (settings_.leftHanded) mirror(*r);
    }
    for (const Authored& part : c.parts) part.rect->setSizeDelta(part.sizeDelta * s);
  }
  // The knob display's places are offsets inside the ring, so they grow with it; otherwise a
  // larger ring would show its directions too near the centre.
  if (LeftJoystick* stick = joystick.find<LeftJoystick>()) {
    stick->posLeft = stickPlaces_.x * s;
    stick->posRight = stickPlaces_.y * s;
    stick->posDown = stickPlaces_.z * s;
    stick->rightHalf = settings_.leftHanded;
  }
  if (ThumbArea* area = thumbArea.find<ThumbArea>())
    area->joystick.reset(joystick.find<LeftJoystick>());
  if (thumbArea) thumbArea->setActive(settings_.followThumb);
}

// Polls the stored settings, so whatever changes them need not notify this component. The new ones
// are kept before apply(), which reads settings_.
void OnScreenControls::follow() {
  const ControlSettings stored = ControlSettings::load(eng::platform::Prefs::of(world()));
  if (stored == settings_) return;
  settings_ = stored;
  if (auto* haptics = eng::platform::Haptics::of(world())) haptics->setEnabled(settings_.vibration);
  apply();
  // Laid out now, so that the joystick's set-up and the touch areas work from the new places;
  // a ring the player had dragged goes back to its place for the new size and side.
  for (Control& c : controls_)
    if (c.own.rect) c.own.rect->layout();
  if (LeftJoystick* stick = joystick.find<LeftJoystick>()) {
    // Clears the input and centres the knob before setUp() measures the corners and pivots the
    // background again.
    stick->release();
    stick->setUp();
  }
}

// follow() goes first, so that the areas are measured from pictures already laid out for the
// current settings.
void OnScreenControls::onLateFrame() {
  follow();
  placeTouchAreas();
  placeThumbArea();
  fade();
}

void OnScreenControls::placeTouchAreas() {
  const eng::UiSystem* ui = eng::UiSystem::of(world());
  if (!ui) return;
  const Box usable = usableBox(*ui);
  Box pictures[2], areas[2];
  for (std::size_t i = 0; i < 2; ++i) {
    const eng::UiRect* r = controls_[i].object ? controls_[i].object->find<eng::UiRect>() : nullptr;
    // Both pictures are needed to settle an overlap, so one missing rectangle ends the pass. Past
    // this loop both control objects are known to exist.
    if (!r) return;
    const Box p = screenBox(*r);
    pictures[i] = p;
    const float mx = p.width() / 4, my = p.height() / 4;
    areas[i] = clipped({p.x0 - mx, p.y0 - my, p.x1 + mx, p.y1 + my}, usable);
  }
  // Where the areas meet, each ends halfway between the two pictures, never over the other's.
  const std::size_t l = pictures[0].x0 <= pictures[1].x0 ? 0 : 1, r = 1 - l;
  const bool rowsMeet = areas[l].y0 < areas[r].y1 && areas[r].y0 < areas[l].y1;
  // Pictures at 100..300 and 340..540 get areas 50..350 and 290..590, which overlap; both are cut
  // at 320. The outer max and min stop the cut from going inside an area's own picture.
  if (rowsMeet && areas[l].x1 > areas[r].x0) {
    const float mid = (pictures[l].x1 + pictures[r].x0) / 2;
    areas[l].x1 = std::max(pictures[l].x1, std::min(areas[l].x1, mid));
    areas[r].x0 = std::min(pictures[r].x0, std::max(areas[r].x0, mid));
  }
  for (std::size_t i = 0; i < 2; ++i)
    if (eng::SceneObject* area = controls_[i].object->findChild(kTouchArea))
      placeOn(*area, areas[i]);
}

// With a usable width of 0..1001 the middle is 500: the area takes 0..500, or 500..1001 for the
// left hand.
void OnScreenControls::placeThumbArea() {
  eng::SceneObject* area = thumbArea.get();
  const eng::UiSystem* ui = eng::UiSystem::of(world());
  if (!area || !area->activeSelf() || !ui) return;
  Box half = usableBox(*ui);
  // The same middle as the joystick's drag keeps to.
  const float mid = std::floor((half.x0 + half.x1) / 2);
  (settings_.leftHanded ? half.x0 : half.x1) = mid;
  placeOn(*area, half);
}

void OnScreenControls::fade() {
  if (const eng::Input* in = eng::Input::of(world())) {
    // A pointer wins over keys in the same frame, and a frame with neither keeps the last answer.
    if (!in->pointers().empty())
      touchedLast_ = true;
    else if (!in->keyEvents().empty() || in->moveAxis() != Vec2{0, 0})
      touchedLast_ = false;
  }
  // A delta of 0.03 over 0.3 seconds moves shown_ by 0.1. A fade time of zero or less switches in
  // a single frame.
  const float step = fadeSeconds > 0 ? world().time().realDelta() / fadeSeconds : 1;
  shown_ = std::clamp(shown_ + (touchedLast_ ? step : -step), 0.0f, 1.0f);
  const float alpha = settings_.alpha() * shown_;
  // Multiplies the recorded alpha, not the current one, which would shrink frame after frame: 0.8
  // authored at opacity 0.5 and half shown gives 0.2.
  for (const Control& c : controls_)
    for (const auto& [image, authored] : c.images) image->color.a = authored * alpha;
}

void ThumbArea::onPointerDown(const eng::PointerEvent& e) {
  LeftJoystick* stick = joystick.get();
  if (!stick) return;
  // Moves the ring before the press is measured, so the input starts near zero. Where the ring is
  // fixed or stopped by its bounds, the press steers toward the finger instead.
  stick->centreOn(e.position);
  stick->onPointerDown(e);
}

void ThumbArea::onPointerDrag(const eng::PointerEvent& e) {
  if (LeftJoystick* stick = joystick.get()) stick->onPointerDrag(e);
}

void ThumbArea::onPointerUp(const eng::PointerEvent& e) {
  if (LeftJoystick* stick = joystick.get()) stick->onPointerUp(e);
}

}  // namespace game
