#include "game/player/press_button.h"

#include "engine/core/scene_object.h"

namespace game {

void PressButton::onPointerDown(const eng::PointerEvent&) {
  if (held_) return;  // a second finger on the same control
  showHeld(true);
  // Copied: a bound operation may change this control or destroy it.
  const std::vector<eng::Binding> bindings = onPress;
  for (const eng::Binding& b : bindings) b.call();
}

void PressButton::onPointerUp(const eng::PointerEvent&) { showHeld(false); }

void PressButton::onDisable() { showHeld(false); }

void PressButton::showHeld(bool held) {
  if (held == held_) return;
  held_ = held;
  eng::Image* image = object().find<eng::Image>();
  if (!image) return;
  if (held) normal_ = image->color;
  image->color = held ? pressedColor : normal_;
}

}  // namespace game
