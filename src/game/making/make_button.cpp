/*
 * Switches the button's world to the "Make" scene when it is pressed.
 */
#include "game/making/make_button.h"

#include "engine/core/world.h"

namespace game {

void MakeButton::Make() { world().loadScene("Make"); }

}  // namespace game
