#include "game/making/make_button.h"

#include "engine/core/reflect.h"
#include "engine/core/world.h"

namespace game {

void MakeButton::describe(eng::TypeBuilder<MakeButton>& t) { t.op("Make", &MakeButton::Make); }

void MakeButton::Make() { world().loadScene("Make"); }

}  // namespace game
