#include "game/play/key_shortcut.h"

#include "engine/input/input.h"

namespace game {

void KeyShortcut::onFrame() {
  const eng::Input* input = eng::Input::of(world());
  if (!input || !input->keyDown(key)) return;
  // Copied: a bound operation may change this component or destroy it.
  const std::vector<eng::Binding> bindings = onPress;
  for (const eng::Binding& b : bindings) b.call();
}

}  // namespace game
