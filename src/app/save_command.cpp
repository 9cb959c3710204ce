/*
 * Prints a save file as one line of JSON for the command line. runSaveCommand reads the file into
 * a PlayerData and playerDataJson formats it; errors go to stderr with exit code 2, so stdout
 * holds only JSON.
 */
#include "app/save_command.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "game/progress/save_file.h"

namespace tumbix {
namespace {

constexpr const char* kUsage = "usage: tumbix save show FILE\n";

// Tries 1 to 9 significant digits until the text reads back as v: 0.1f stops at "0.1". Nine digits
// are enough for any finite float, so the last try needs no fallback.
std::string floatJson(float v) {
  if (std::isnan(v)) return "\"NaN\"";
  if (std::isinf(v)) return v > 0 ? "\"Infinity\"" : "\"-Infinity\"";
  char text[32];
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(v));
    if (std::strtof(text, nullptr) == v) break;
  }
  return text;
}

// Bytes that are not valid UTF-8 become replacement characters, where a default dump() would
// throw.
std::string textJson(const std::optional<std::string>& t) {
  if (!t) return "null";
  return nlohmann::json(*t).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// Joined by hand because a nlohmann::json object would sort its keys by name.
std::string playerDataJson(const game::PlayerData& d) {
  return "{\"lastCheckDate\":" + textJson(d.lastCheckDate) +
         ",\"diamonds\":" + std::to_string(d.diamonds) + ",\"musicVol\":" + floatJson(d.musicVol) +
         ",\"sfxVol\":" + floatJson(d.sfxVol) + ",\"curDate\":" + textJson(d.curDate) +
         ",\"dailyStreak\":" + std::to_string(d.dailyStreak) + "}";
}

int runSaveCommand(int argc, char** argv) {
  if (argc != 4 || std::string_view(argv[2]) != "show") {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string path = argv[3];
  game::PlayerData data;
  const game::SaveReadResult r = game::readSaveFile(path, data);
  switch (r.outcome) {
    case game::SaveRead::Loaded:
      std::printf("%s\n", playerDataJson(data).c_str());
      return 0;
    case game::SaveRead::Missing:
      std::fprintf(stderr, "tumbix: %s: no such file\n", path.c_str());
      return 2;
    case game::SaveRead::Recovered:  // only the game's own read falls back to the copy
    case game::SaveRead::Unreadable:
      std::fprintf(stderr, "tumbix: %s: not a save file: %s\n", path.c_str(), r.reason.c_str());
      return 2;
  }
  return 2;
}

}  // namespace tumbix
