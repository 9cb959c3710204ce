#pragma once
// How the game takes part in a run that the app drives. The game sets these while it registers
// its types; the app calls them.
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <string>

namespace eng {

class World;

struct RunHooks {
  // The level to start at (--level N, or a replay's level), before the first scene loads.
  std::function<void(World&, int level)> startLevel;
  // Plays the level a share code holds (--play-code) in the first scene: "" when it is set, else
  // what is wrong with the code.
  std::function<std::string(World&, const std::string& code)> playCode;
  // Adds the game's keys (level, score, stars, diamonds...) to the summary printed at exit.
  std::function<void(World&, nlohmann::json& summary)> summary;
};

RunHooks& runHooks();

}  // namespace eng
