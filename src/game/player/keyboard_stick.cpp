#include "game/player/keyboard_stick.h"

#include "engine/input/input.h"
#include "game/player/left_joystick.h"

namespace game {

void KeyboardStick::onFrame() {
  LeftJoystick* stick = object().find<LeftJoystick>();
  const eng::Input* input = eng::Input::of(world());
  if (!stick || !input || stick->held()) {
    // A finger on the joystick owns the input; it zeroes it itself when lifted.
    steering_ = false;
    return;
  }
  const eng::Vec2 axis = input->moveAxis();
  if (axis.x != 0 || axis.y != 0) {
    stick->steer(axis);
    steering_ = true;
  } else if (steering_) {
    stick->release();
    steering_ = false;
  }
}

}  // namespace game
