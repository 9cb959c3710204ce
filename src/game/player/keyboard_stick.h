#pragma once
#include "engine/core/component.h"

namespace game {

// Desktop steering: feeds the input's move axis (arrow keys, A/D/S, the gamepad's left stick)
// into the LeftJoystick on the same object while no pointer holds the joystick, so the keys
// and the pad steer through the very input the character reads. Runs in the frame hook; the
// joystick object exists before the player is spawned, so the player reads the value of the
// same frame.
class KeyboardStick final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "KeyboardStick";
  static void describe(eng::TypeBuilder<KeyboardStick>& t);

  void onFrame() override;

 private:
  bool steering_ = false;  // the last input written came from the axis
};

}  // namespace game
