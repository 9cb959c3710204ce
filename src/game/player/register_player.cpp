// What each component type of this folder says about itself: its authored fields and
// operations. The field codecs are heavy to compile, so these files alone include them.
#include "engine/anim/animator.h"
#include "engine/core/reflect.h"
#include "engine/physics/collider.h"
#include "engine/ui/binding_codec.h"
#include "engine/ui/rect.h"
#include "game/player/character_controller.h"
#include "game/player/keyboard_stick.h"
#include "game/player/left_joystick.h"
#include "game/player/on_screen_controls.h"
#include "game/player/press_button.h"

namespace game {

// Besides authored tuning and references, the list holds state that play itself changes, such as
// velocity, grounded, tpPos, playChoir and turboSFX. Values given to those are starting values.
void CharacterController2D::describe(eng::TypeBuilder<CharacterController2D>& t) {
  using C = CharacterController2D;
  t.field("speed", &C::speed)
      .field("walkAcceleration", &C::walkAcceleration)
      .field("airAcceleration", &C::airAcceleration)
      .field("groundDeceleration", &C::groundDeceleration)
      .field("jumpHeight", &C::jumpHeight)
      .field("boxCollider", &C::boxCollider)
      .field("isJumping", &C::isJumping)
      .field("velocity", &C::velocity)
      .field("joystick", &C::joystick)
      .field("jumpButton", &C::jumpButton)
      .field("dealDamage", &C::dealDamage)
      .field("damageAnim", &C::damageAnim)
      .field("anim", &C::anim)
      .field("gameMaster", &C::gameMaster)
      .field("moveDown", &C::moveDown)
      .field("tpPos", &C::tpPos)
      .field("grounded", &C::grounded)
      .field("springHeight", &C::springHeight)
      .field("rbRemove", &C::rbRemove)
      .field("dmgsnd", &C::dmgsnd)
      .field("playChoir", &C::playChoir)
      .field("turboSFX", &C::turboSFX);
  // The delayed call in startTeleport() passes the method itself and does not depend on the name
  // given here. Run directly, Teleport goes to whatever tpPos holds at that moment.
  t.op("Jump", &C::Jump).op("ReloadScene", &C::ReloadScene).op("Teleport", &C::Teleport);
}

// Registers no fields and no operations.
void KeyboardStick::describe(eng::TypeBuilder<KeyboardStick>&) {}

void LeftJoystick::describe(eng::TypeBuilder<LeftJoystick>& t) {
  // The check on joystickHandleDistance returns an empty string to accept and a message to refuse.
  // placeKnob() divides by the value, so zero must not get through; a size of 200 with distance 4
  // lets the knob travel 50. bgImage and joystickKnobImage are replaced by setUp() once it finds
  // both images.
  t.field("joystickStaysInFixedPosition", &LeftJoystick::joystickStaysInFixedPosition)
      // The knob's travel is the background's size divided by it.
      .field("joystickHandleDistance", &LeftJoystick::joystickHandleDistance,
             [](int d) { return d >= 1 ? std::string() : std::string("must be 1 or more"); })
      .field("bgImage", &LeftJoystick::bgImage)
      .field("joystickKnobImage", &LeftJoystick::joystickKnobImage)
      .field("posLeft", &LeftJoystick::posLeft)
      .field("posRight", &LeftJoystick::posRight)
      .field("posDown", &LeftJoystick::posDown)
      .field("joystickKnobDisplay", &LeftJoystick::joystickKnobDisplay)
      .field("inputVector", &LeftJoystick::inputVector)
      .field("unNormalizedInput", &LeftJoystick::unNormalizedInput)
      .field("bgImageStartPosition", &LeftJoystick::bgImageStartPosition)
      .field("rightHalf", &LeftJoystick::rightHalf);
}

// The control settings are not listed, since onCreate() loads them from the preferences.
void OnScreenControls::describe(eng::TypeBuilder<OnScreenControls>& t) {
  t.field("joystick", &OnScreenControls::joystick)
      .field("jumpButton", &OnScreenControls::jumpButton)
      .field("thumbArea", &OnScreenControls::thumbArea)
      .field("fadeSeconds", &OnScreenControls::fadeSeconds);
}

void ThumbArea::describe(eng::TypeBuilder<ThumbArea>& t) {
  // OnScreenControls::apply() sets this reference again on each pass, so an authored value does
  // not last where that component manages the area.
  t.field("joystick", &ThumbArea::joystick);
}

void PressButton::describe(eng::TypeBuilder<PressButton>& t) {
  // held_ and normal_ stay out: the normal colour is taken from the image at each press. The
  // onPress bindings run in list order.
  t.field("onPress", &PressButton::onPress).field("pressedColor", &PressButton::pressedColor);
}

}  // namespace game
