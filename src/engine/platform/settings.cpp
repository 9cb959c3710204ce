/*
 * Loads settings.json from the world's config folder and keeps the result in the world as a
 * system. The first settings() call reads the file and passes its text to parseSettings; later
 * calls return the stored value, so edits made during a run go unseen. Bad content is collected as
 * messages and logged, with defaults standing in for what could not be used.
 */
#include "engine/platform/settings.h"

#include <nlohmann/json.hpp>

#include <memory>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/files.h"

namespace eng::platform {
namespace {

// The world's settings as read from its settings folder.
struct SettingsRead final : System {
  explicit SettingsRead(Settings s) : value(std::move(s)) {}
  Settings value;
};

Settings readFile(const std::string& folder) {
  const std::string path = folder + "/settings.json";
  std::string text, why;
  switch (readTextFile(path, 1u << 20, text, why)) {
    case FileRead::Missing:
      return {};  // no settings file: every default stands
    case FileRead::Failed:
      log::error(path + ": " + why);
      return {};
    case FileRead::Ok:
      break;
  }
  std::vector<std::string> errors;
  Settings s = parseSettings(text, path, errors);
  for (auto& e : errors) log::error(e);
  return s;
}

}  // namespace

Settings parseSettings(const std::string& text, const std::string& fileName,
                       std::vector<std::string>& errors) {
  Settings s;
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {  // a syntax error or a number out of range
    errors.push_back(fileName + ": not valid JSON (" + e.what() + "); using default settings");
    return s;
  }
  if (!j.is_object()) {
    errors.push_back(fileName + ": expected a JSON object; using default settings");
    return s;
  }
  const std::pair<const char*, std::string Settings::*> keys[] = {
      {"bannerAdUnitId", &Settings::bannerAdUnitId},
      {"rewardedAdUnitId", &Settings::rewardedAdUnitId},
  };
  // Each key is judged alone: with an empty "bannerAdUnitId" and "rewardedAdUnitId" set to "x",
  // one error is added, the banner keeps its default and the rewarded id becomes "x".
  for (auto& [key, member] : keys) {
    auto it = j.find(key);
    if (it == j.end()) continue;
    if (!it->is_string() || it->get<std::string>().empty())
      errors.push_back(fileName + ": \"" + key + "\" must be a non-empty string; using \"" +
                       s.*member + "\"");
    else
      s.*member = it->get<std::string>();
  }
  // The lookup above passes over absent keys silently, so a misspelling such as "bannerAdUnitID"
  // is reported only here.
  for (auto& item : j.items()) {
    bool known = false;
    for (auto& k : keys) known = known || item.key() == k.first;
    if (!known) errors.push_back(fileName + ": unknown setting \"" + item.key() + "\" ignored");
  }
  return s;
}

const Settings& settings(World& world) {
  if (const auto* s = world.system<SettingsRead>()) return s->value;
  return world.addSystem(std::make_unique<SettingsRead>(readFile(Folders::of(world).config())))
      .value;
}

}  // namespace eng::platform
