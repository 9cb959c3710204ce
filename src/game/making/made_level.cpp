#include "game/making/made_level.h"

namespace game {}  // namespace game
