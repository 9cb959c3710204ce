#pragma once
#include <string>
#include <vector>

namespace eng::platform {

// The player's settings file, settings.json in the settings folder (see configDir()):
//   { "bannerAdUnitId": "...", "rewardedAdUnitId": "..." }
// A missing file or key keeps the default; a broken file or value is reported in the log and
// the defaults stand in for what could not be read.
struct Settings {
  std::string bannerAdUnitId = "house-banner";
  std::string rewardedAdUnitId = "house-rewarded";
};

// Read on first use.
const Settings& settings();
// Reads the file again (tests, after setConfigDir).
void reloadSettings();
// Reads settings from JSON text; each problem, named with `fileName`, goes to `errors`.
Settings parseSettings(const std::string& text, const std::string& fileName,
                       std::vector<std::string>& errors);

}  // namespace eng::platform
