#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace game {

// The six progress values carried in the save file, in the order the file holds them.
// A text member may be absent, which is not the same as empty text.
struct PlayerData {
  std::optional<std::string> lastCheckDate;
  std::int32_t diamonds = 0;
  float musicVol = 0.0f;
  float sfxVol = 0.0f;
  std::optional<std::string> curDate;
  std::int32_t dailyStreak = 0;
};

}  // namespace game
