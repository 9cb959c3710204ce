#include "game/register.h"

namespace game {

void registerGameTypes() {}

}  // namespace game
