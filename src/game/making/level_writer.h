#pragma once
// A made level as a level file of the shipped format ({"template": ...}, docs/content-format.md):
// the ground as box colliders with the theme's tiles, kill zones, walls at the grid's ends, the
// backdrop, the portal, the creatures and the props as template instances. Its root also carries
// MadeLevel with the share code, from which the editor opens the file again.
#include <nlohmann/json_fwd.hpp>

#include "game/making/level_plan.h"

namespace game::making {

// Level units of a cell's bottom-left corner.
inline float cellLeft(int col) { return static_cast<float>(col * kCell); }
inline float cellBottom(int row) { return static_cast<float>(kGridBottom + row * kCell); }

// For a plan planProblem() accepts.
nlohmann::json writeLevel(const LevelPlan& plan);

}  // namespace game::making
