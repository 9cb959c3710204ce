#pragma once
// The play scene's own entries in a replay's header, beside the engine's.
#include "engine/input/replay.h"

namespace game {

// The level a run starts at: "level N".
inline constexpr eng::ReplayNumberField kReplayLevel{"level", 0, 1000000};
inline constexpr eng::ReplayNumberField kReplayFields[] = {kReplayLevel};

}  // namespace game
