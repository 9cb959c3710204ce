#pragma once
#include <string>

// Keys of the per-level results in the preference store. Every reader and writer of a level or
// bonus record builds its key here.
namespace game {

// "lev" followed by the level number in decimal: "lev12".
std::string levelRecordKey(int level);

// "lev" followed by the level number and "bonus": "lev12bonus".
std::string bonusRecordKey(int level);

}  // namespace game
