#pragma once
#include <string>
#include <vector>

namespace eng {
class World;
}

namespace eng::platform {

// The player's settings file, settings.json in the settings folder (Folders::config):
//   { "bannerAdUnitId": "...", "rewardedAdUnitId": "..." }
// A missing file or key keeps the default; a broken file or value is reported in the log and
// the defaults stand in for what could not be read.
struct Settings {
  std::string bannerAdUnitId = "house-banner";
  std::string rewardedAdUnitId = "house-rewarded";
};

// The settings of the world's settings folder, read when the world first asks for them.
const Settings& settings(World& world);
// Reads settings from JSON text; each problem, named with `fileName`, goes to `errors`.
Settings parseSettings(const std::string& text, const std::string& fileName,
                       std::vector<std::string>& errors);

}  // namespace eng::platform
