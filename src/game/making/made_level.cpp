#include "game/making/made_level.h"

#include "engine/core/reflect.h"

namespace game {

void MadeLevel::describe(eng::TypeBuilder<MadeLevel>& t) { t.field("code", &MadeLevel::code); }

}  // namespace game
