#include "game/player/left_joystick.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"

namespace game {

using eng::Vec2;
using eng::Vec3;

void LeftJoystick::onFirstFrame() { setUp(); }

void LeftJoystick::setUp() {
  eng::Image* bg = object().find<eng::Image>();
  eng::SceneObject* knobObject = object().child(0);
  eng::Image* knob = eng::findOn<eng::Image>(knobObject);
  if (!bg) eng::log::error("There is no joystick image attached to this script.");
  if (!knob) eng::log::error("There is no joystick handle image attached to this script.");
  if (!bg || !knob) return;

  bgImage.reset(bg);
  joystickKnobImage.reset(knob);
  eng::UiRect* rect = object().find<eng::UiRect>();
  if (!rect) return;
  Vec3 corners[4];
  rect->worldCorners(corners);
  for (int i = 0; i < 4; ++i) fourCornersArray[i] = corners[i];
  bgImageStartPosition = fourCornersArray[3].xy();
  // Pivot on the bottom-right corner, anchored to the parent's bottom-left corner, in place.
  rect->setPivot({1, 0});
  rect->setAnchors({0, 0}, {0, 0});
  object().setPosition({bgImageStartPosition.x, bgImageStartPosition.y, 0});
}

void LeftJoystick::onPointerDown(const eng::PointerEvent& e) {
  if (!bgImage) return;
  held_ = true;
  onPointerDrag(e);
}

void LeftJoystick::onPointerDrag(const eng::PointerEvent& e) {
  eng::UiRect* rect = object().find<eng::UiRect>();
  if (!bgImage || !rect) return;
  Vec2 p;
  if (!rect->screenPointToLocal(e.position, e.pressCamera, p)) return;
  const Vec2 size = rect->size();
  p.x /= size.x;
  p.y /= size.y;
  // The pivot is the bottom-right corner: p.x runs -1..0 and p.y 0..1 across the background.
  inputVector = {2 * p.x + 1, 2 * p.y - 1, 0};
  unNormalizedInput = inputVector;
  const float length = inputVector.length();
  if (length > 1) inputVector = inputVector / length;
  placeKnob(size);

  if (joystickStaysInFixedPosition || unNormalizedInput.length() <= inputVector.length()) return;
  // Outside the ring: the background follows the finger, in its half of the screen.
  if (!eng::Input::of(world())) return;
  const Vec3 pos = object().position();
  object().setPosition(within({pos.x + e.delta.x, pos.y + e.delta.y, pos.z}));
}

Vec3 LeftJoystick::within(Vec3 p) const {
  const eng::UiSystem* ui = eng::UiSystem::of(world());
  const eng::UiRect* rect = object().find<eng::UiRect>();
  if (!ui || !rect) return p;
  // The usable area, not the whole screen: a notch or a banner never takes the ring.
  const eng::Rect area = ui->usableArea();
  const float mid = std::floor((area.min.x + area.max.x) / 2);
  // The position is in screen pixels, so the bounds take the ring's size on screen, not in
  // canvas units. A ring wider than half the area keeps its right edge on the middle.
  const Vec2 size = rect->size();
  const Vec3 scale = object().lossyScale();
  const float width = size.x * std::fabs(scale.x);
  const float top = std::max(area.max.y - size.y * std::fabs(scale.y), area.min.y);
  // x is the right edge: in the left half by default, in the right one when swapped.
  const float lo =
      rightHalf ? std::min(mid + width, area.max.x) : std::min(area.min.x + width, mid);
  const float hi = rightHalf ? area.max.x : mid;
  return {eng::clampf(p.x, lo, hi), eng::clampf(p.y, area.min.y, top), p.z};
}

void LeftJoystick::centreOn(Vec2 screen) {
  const eng::UiRect* rect = object().find<eng::UiRect>();
  if (!bgImage || !rect || joystickStaysInFixedPosition) return;
  Vec3 c[4];
  rect->worldCorners(c);
  const Vec3 pos = object().position();
  // The position is the bottom-right corner: the centre lies half a ring to its left and up.
  const Vec2 centre{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  object().setPosition(within({pos.x + screen.x - centre.x, pos.y + screen.y - centre.y, pos.z}));
}

void LeftJoystick::onPointerUp(const eng::PointerEvent&) {
  held_ = false;
  release();
}

void LeftJoystick::release() {
  inputVector = {0, 0, 0};
  if (joystickKnobImage)
    if (auto* knobRect = joystickKnobImage->object().find<eng::UiRect>())
      knobRect->setAnchoredPosition({0, 0});
}

void LeftJoystick::steer(Vec2 input) {
  inputVector = {input.x, input.y, 0};
  const float length = inputVector.length();
  if (length > 1) inputVector = inputVector / length;
  if (eng::UiRect* rect = object().find<eng::UiRect>()) placeKnob(rect->size());
}

void LeftJoystick::placeKnob(Vec2 size) {
  if (!joystickKnobImage) return;
  eng::UiRect* knobRect = joystickKnobImage->object().find<eng::UiRect>();
  if (!knobRect) return;
  const float distance = static_cast<float>(joystickHandleDistance);
  knobRect->setAnchoredPosition(
      {inputVector.x * size.x / distance, inputVector.y * size.y / distance});
}

void LeftJoystick::onFrame() {
  eng::UiRect* display = joystickKnobDisplay.get();
  if (!display) return;
  const float x = inputVector.x, y = inputVector.y;
  // Later rules override earlier ones; when none applies the display stays where it is.
  Vec2 at = display->anchoredPosition();
  if (x < -0.3f) at = {posLeft, 0};
  if (x > 0.3f) at = {posRight, 0};
  if (x >= -0.3f && x < 0) at = {posLeft * 0.5f, 0};
  if (x > 0 && x <= 0.3f) at = {posRight * 0.5f, 0};
  if (y < -0.8f) at = {0, posDown};
  if (x == 0 && y == 0) at = {0, 0};
  display->setAnchoredPosition(at);
}

}  // namespace game
