/*
 * Builds the record keys; the bonus key extends the level key.
 */
#include "game/progress/level_records.h"

namespace game {

std::string levelRecordKey(int level) { return "lev" + std::to_string(level); }

std::string bonusRecordKey(int level) { return levelRecordKey(level) + "bonus"; }

}  // namespace game
