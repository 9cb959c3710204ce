#pragma once
// The levels the player made or kept, one file each in the data folder's "levels" folder (the
// browser's storage on the web), in the shipped level format. They live beside the shipped list
// and never join it.
#include <optional>
#include <string>
#include <vector>

#include "game/making/level_plan.h"

namespace eng {
class World;
}

namespace game::making {

// Each takes the world whose data folder holds the levels.

// <data folder>/levels
std::string playerLevelsFolder(eng::World& world);
// levels/<name>.json, the name the file has in error texts.
std::string playerLevelFile(const std::string& name);

// The names of the kept levels, sorted.
std::vector<std::string> playerLevelNames(eng::World& world);

// "Level N" with the first N no kept level has, in any case.
std::string freshLevelName(eng::World& world);

// Writes the plan's level file, replacing one of the same name. A different kept level whose name
// differs only in case would be that same file where the file system ignores case, so that is
// refused. False with `why` set.
bool savePlayerLevel(eng::World& world, const LevelPlan& plan, std::string& why);

// The plan a kept level was made from; nullopt with `why` naming the file and the place.
std::optional<LevelPlan> loadPlayerLevel(eng::World& world, const std::string& name,
                                         std::string& why);

// Removes the level's file. Its record stays: the same level opened again from a link or a code
// finds its stars.
bool removePlayerLevel(eng::World& world, const std::string& name, std::string& why);

// Gives a kept level another name: the file under the new name is written before the old one
// goes, so a failure halfway leaves the level kept, and its record follows it to the key of the
// renamed level in the world's preference store. The new name must be free. Returns the renamed
// plan; nullopt with `why` set.
std::optional<LevelPlan> renamePlayerLevel(eng::World& world, const std::string& from,
                                           const std::string& to, std::string& why);

// Keeps a level that came from elsewhere (a link): under its own name, or when a different level
// is kept under that name (in any case), under the name with " 2", " 3"... The plan's name becomes
// the one it was kept under. False with `why` set.
bool keepPlayerLevel(eng::World& world, LevelPlan& plan, std::string& why);

// The preference-store key of a made level's record: "made." and the CRC-32 of its share code in
// hex, so a changed level starts a record of its own and no shipped level's key is touched.
std::string playerLevelRecordKey(const LevelPlan& plan);

}  // namespace game::making
