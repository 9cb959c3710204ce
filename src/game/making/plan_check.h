#pragma once
// The content check of a made level, as the editor runs it after every change: the estimate the
// shipped levels are checked with (reach_estimate.h) over the plan's ground, kill zones and
// gadgets, and what the on-screen controls cover in the view at the start.
#include <string>
#include <vector>

#include "game/making/level_plan.h"

namespace game::making {

struct Mark {
  Cell at;  // the cell the problem concerns
  std::string text;
  bool operator==(const Mark&) const = default;
};

// Creatures and the portal out of reach from the spawn, falls that leave the level without a hit,
// and creatures, the portal or props under the joystick or the jump button at the start. None for
// a level that passes; for a plan planProblem() accepts.
std::vector<Mark> checkPlan(const LevelPlan& plan);

}  // namespace game::making
