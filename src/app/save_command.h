#pragma once
#include <string>

#include "game/progress/player_data.h"

namespace tumbix {

// `tumbix save show FILE`: argv[1] is "save". Returns the exit code.
int runSaveCommand(int argc, char** argv);

// The six values as one line of JSON, in file order; floats as the shortest decimal that reads
// back to the same float, non-finite ones as "NaN", "Infinity" or "-Infinity"; absent text as null.
std::string playerDataJson(const game::PlayerData& data);

}  // namespace tumbix
