/*
 * Turns pointer events into widget state and runs the bindings attached to them. A Binding is
 * resolved by name at each call: target, component, then operation. Button holds a press until the
 * release decides whether it was a click; Slider maps the pointer to a value, and its late-frame
 * pass moves fill and handle to match.
 */
#include "engine/ui/widgets.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/rect.h"

namespace eng {

Component* findComponentByType(const SceneObject& o, const std::string& typeName) {
  for (auto& c : o.components())
    if (c->type().name == typeName && !c->object().destroyed()) return c.get();
  return nullptr;
}

void Binding::call() const {
  SceneObject* o = target.get();
  if (!o) {
    log::error("binding " + component + "." + operation + ": the target object is gone");
    return;
  }
  Component* c = findComponentByType(*o, component);
  if (!c) {
    log::error("binding: object " + o->path() + " has no " + component);
    return;
  }
  const OpInfo* op = c->type().op(operation);
  if (!op) {
    log::error(component + " has no operation named \"" + operation + "\"");
    return;
  }
  op->call(*c);
}

// ---- Button ----

void Button::onPointerDown(const PointerEvent&) { pressed_ = interactable; }

void Button::onPointerUp(const PointerEvent& e) {
  const bool wasPressed = pressed_;
  // Cleared before the checks, so a release that makes no click still ends the press.
  pressed_ = false;
  if (!wasPressed || !interactable || !isActiveAndEnabled()) return;
  // A press dragged off the button and released elsewhere is no click.
  if (const UiRect* r = object().find<UiRect>(); r && !r->contains(e.position)) return;
  // Copied: a bound operation may change this button's bindings or destroy it.
  const std::vector<Binding> bindings = onClick;
  for (const Binding& b : bindings) b.call();
}

Color Button::tint() const {
  if (!interactable) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

// ---- Slider ----

void Slider::setValue(float v) {
  // The bounds may be given in either order: 10 and 0 clamp to 0..10.
  const float lo = minValue < maxValue ? minValue : maxValue;
  const float hi = minValue < maxValue ? maxValue : minValue;
  value = clampf(v, lo, hi);
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  // This also holds for a reversed range: value 7 between 10 and 0 gives -3 / -10 = 0.3.
  return clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::valueFromPointer(Vec2 screen) {
  const UiRect* r = object().find<UiRect>();
  Vec2 local;
  if (!r || !r->screenPointToLocal(screen, r->camera(), local)) return;
  const float w = r->size().x;
  if (w <= 0) return;
  // With the left edge at -50 and a width of 200, local x 0 gives t = 0.25, which a 0..10 range
  // turns into 2.5.
  const float t = clamp01((local.x - r->localMin().x) / w);
  setValue(minValue + (maxValue - minValue) * t);
}

void Slider::onPointerDown(const PointerEvent& e) {
  if (!interactable) return;
  pressed_ = true;
  valueFromPointer(e.position);
  const std::vector<Binding> bindings = onPress;
  for (const Binding& b : bindings) b.call();
}

void Slider::onPointerDrag(const PointerEvent& e) {
  if (pressed_ && interactable) valueFromPointer(e.position);
}

void Slider::onPointerUp(const PointerEvent&) {
  // `interactable` is not asked here: a slider disabled during a press still runs onRelease, to
  // pair with its onPress.
  if (!pressed_) return;
  pressed_ = false;
  const std::vector<Binding> bindings = onRelease;
  for (const Binding& b : bindings) b.call();
}

void Slider::onLateFrame() {
  // `value` is a public field and can be written without setValue, so it is clamped again before
  // it is drawn.
  setValue(value);
  const float t = normalizedValue();
  if (UiRect* f = fillRect.get()) f->setAnchors({0, f->anchorMin().y}, {t, f->anchorMax().y});
  if (UiRect* h = handleRect.get()) h->setAnchors({t, h->anchorMin().y}, {t, h->anchorMax().y});
}

}  // namespace eng
