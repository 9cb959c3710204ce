#pragma once
#include <nlohmann/json_fwd.hpp>

namespace tumbix {

// Replaces every non-finite number in the tree by "NaN", "Infinity" or "-Infinity", so that what
// the game prints is always valid JSON.
void makeJsonSafe(nlohmann::json& j);

}  // namespace tumbix
