#pragma once
#include <array>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/pointer.h"

namespace eng {
class Image;
class UiRect;
}  // namespace eng

namespace game {

// The on-screen movement joystick: a press or drag on the background image (this object) gives
// an input inside the unit disc, moves the knob (child 0) and, unless fixed, drags the
// background along when the finger leaves the ring. A display element shows the five-level
// direction the character runs in.
class LeftJoystick final : public eng::Component, public eng::PointerHandler {
 public:
  static constexpr const char* kTypeName = "LeftJoystick";
  static void describe(eng::TypeBuilder<LeftJoystick>& t);

  // "When checked, this joystick will stay in a fixed position."
  bool joystickStaysInFixedPosition = false;
  // "Sets the maximum distance the handle (knob) stays away from the center of this joystick.
  // If the joystick handle doesn't look or feel right you can change this value. Must be a whole
  // number. Default value is 4."
  int joystickHandleDistance = 4;
  eng::Ref<eng::Image> bgImage;
  eng::Ref<eng::Image> joystickKnobImage;
  // Display places for a strong left/right input (half of them for a slow one) and for down.
  float posLeft = 0;
  float posRight = 0;
  float posDown = 0;
  eng::Ref<eng::UiRect> joystickKnobDisplay;
  eng::Vec3 inputVector{0, 0, 0};
  eng::Vec3 unNormalizedInput{0, 0, 0};
  std::array<eng::Vec3, 4> fourCornersArray{};  // background corners: BL, TL, TR, BR
  eng::Vec2 bgImageStartPosition{0, 0};
  // The background follows the finger in the right half of the usable area instead of the left
  // (the controls swapped for the left hand).
  bool rightHalf = false;

  eng::Vec3 GetInputDirection() const { return {inputVector.x, inputVector.y, 0}; }
  // A pointer pressed the background and has not been released yet.
  bool held() const { return held_; }
  // Steers from another source than a pointer (keys, gamepad): limits to the unit disc and
  // places the knob as a drag would, without moving the background.
  void steer(eng::Vec2 input);
  // Returns the input and the knob to the centre.
  void release();
  // Moves the background so that its centre lies under the screen point, as far as its half of
  // the usable area allows (the ring that comes to the thumb).
  void centreOn(eng::Vec2 screen);

  // The set-up of the first frame: the images, the corners and the pivot on the bottom-right
  // corner, from the place the layout gives the background now. Run again when the layout
  // changes (the player's control settings).
  void setUp();

  void onFirstFrame() override;
  void onFrame() override;
  void onPointerDown(const eng::PointerEvent& e) override;
  void onPointerDrag(const eng::PointerEvent& e) override;
  void onPointerUp(const eng::PointerEvent& e) override;

 private:
  void placeKnob(eng::Vec2 size);
  // The background's position (its bottom-right corner) kept in its half of the usable
  // area (the screen less notches and the banner).
  eng::Vec3 within(eng::Vec3 position) const;
  bool held_ = false;
};

}  // namespace game
