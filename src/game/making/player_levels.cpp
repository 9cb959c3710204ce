/*
 * Keeps made levels as JSON files and gets their plans back. Writing goes through one helper that
 * checks the plan, makes the folder and replaces the file. Reading ignores everything in the file
 * except the share code inside its MadeLevel component, which is decoded into a plan again.
 * Renaming and keeping are built from these two steps and compare names without case, since two
 * names that differ only in case may be one file. A level's record key is derived from its share
 * code, so it has to be worked out again whenever the plan changes.
 */
#include "game/making/player_levels.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/platform/data_dir.h"
#include "engine/platform/files.h"
#include "engine/platform/prefs.h"
#include "game/making/level_writer.h"
#include "game/making/share_code.h"

namespace game::making {

namespace {

// The most readTextFile is asked to accept: 16 MiB.
constexpr std::size_t kMaxLevelFile = 16u << 20;
constexpr std::string_view kSuffix = ".json";

// The size test comes first because std::equal is given no end for `b`. The casts matter too:
// std::tolower is undefined for a negative char.
bool sameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Puts the name into the path as it stands, so loading and removing test validName before they
// call this.
std::string pathOf(eng::World& world, const std::string& name) {
  return playerLevelsFolder(world) + "/" + name + ".json";
}

// A kept level other than `name` whose name differs from it only in case: where the file system
// ignores case the two are one file. Empty when there is none.
std::string caseTwinOf(const std::string& name, const std::vector<std::string>& kept) {
  // An exact match is skipped, since that is the level itself: with "Cave" kept, "cave" returns
  // "Cave" but "Cave" returns nothing.
  for (const std::string& k : kept)
    if (k != name && sameIgnoringCase(k, name)) return k;
  return "";
}

// Unlike caseTwinOf, this counts the exact name as taken too.
bool nameTaken(const std::string& name, const std::vector<std::string>& kept) {
  return std::any_of(kept.begin(), kept.end(),
                     [&](const std::string& k) { return sameIgnoringCase(k, name); });
}

// Nothing on disk is touched until the plan passes planProblem, and Folders::written() is called
// only once the file has been replaced. Callers settle name clashes beforehand: a file of the same
// name is overwritten.
bool writeLevelFile(eng::World& world, const LevelPlan& plan, std::string& why) {
  if (std::string problem = planProblem(plan); !problem.empty()) {
    why = problem;
    return false;
  }
  if (!eng::platform::makeDirs(playerLevelsFolder(world), why)) return false;
  const std::string text = writeLevel(plan).dump(1) + "\n";
  // The span only views `text`, so the string has to outlive the replaceFile call.
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  if (!eng::platform::replaceFile(pathOf(world, plan.name), bytes, why)) return false;
  eng::platform::Folders::of(world).written();
  return true;
}

}  // namespace

std::string playerLevelsFolder(eng::World& world) {
  return eng::platform::Folders::of(world).data() + "/levels";
}

std::string playerLevelFile(const std::string& name) { return "levels/" + name + ".json"; }

// Files whose stem is not a valid level name are left out, so each name returned passes the check
// in loadPlayerLevel and removePlayerLevel. Nothing is sorted here: the order is the one filesIn
// gives.
std::vector<std::string> playerLevelNames(eng::World& world) {
  std::vector<std::string> out;
  for (const std::string& f :
       eng::platform::filesIn(playerLevelsFolder(world), std::string(kSuffix))) {
    // Drops the five characters of ".json": "Level 2.json" gives "Level 2".
    std::string name = f.substr(0, f.size() - kSuffix.size());
    if (validName(name)) out.push_back(std::move(name));
  }
  return out;
}

std::string freshLevelName(eng::World& world) {
  const std::vector<std::string> taken = playerLevelNames(world);
  // Gaps are filled first: with "level 1" and "Level 3" kept, the result is "Level 2". The loop
  // ends because each kept name can rule out only one number.
  for (int n = 1;; ++n) {
    std::string name = "Level " + std::to_string(n);
    if (!nameTaken(name, taken)) return name;
  }
}

bool savePlayerLevel(eng::World& world, const LevelPlan& plan, std::string& why) {
  if (std::string twin = caseTwinOf(plan.name, playerLevelNames(world)); !twin.empty()) {
    why = "a level named " + twin + " is kept already";
    return false;
  }
  return writeLevelFile(world, plan, why);
}

// The first MadeLevel component decides the result: if its code is missing, damaged or of another
// name, the load fails without trying later components.
std::optional<LevelPlan> loadPlayerLevel(eng::World& world, const std::string& name,
                                         std::string& why) {
  const std::string file = playerLevelFile(name);
  if (!validName(name)) {
    why = file + ": not a level name";
    return std::nullopt;
  }
  std::string text, err;
  switch (eng::platform::readTextFile(pathOf(world, name), kMaxLevelFile, text, err)) {
    case eng::platform::FileRead::Ok:
      break;
    case eng::platform::FileRead::Missing:
      why = file + ": file not found";
      return std::nullopt;
    case eng::platform::FileRead::Failed:
      why = file + ": " + err;
      return std::nullopt;
  }
  // With exceptions turned off, broken text gives a discarded value, tested next, instead of a
  // throw.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    why = file + ": not JSON";
    return std::nullopt;
  }
  // The level plays from the whole file, but the editor opens it from its share code.
  const nlohmann::json* components = nullptr;
  // Each step is tested before the next one is taken, because indexing a const json object by a
  // key it lacks is undefined.
  if (doc.is_object() && doc.contains("template") && doc["template"].is_object() &&
      doc["template"].contains("components") && doc["template"]["components"].is_array())
    components = &doc["template"]["components"];
  if (components)
    for (std::size_t i = 0; i < components->size(); ++i) {
      const nlohmann::json& c = (*components)[i];
      if (!c.is_object() || c.value("type", "") != "MadeLevel") continue;
      const std::string where = file + ": /template/components/" + std::to_string(i) + "/code: ";
      if (!c.contains("code") || !c["code"].is_string()) {
        why = where + "expected the level's share code";
        return std::nullopt;
      }
      std::string bad;
      std::optional<LevelPlan> plan = decodeShareCode(c["code"].get<std::string>(), bad);
      if (!plan) {
        why = where + bad;
        return std::nullopt;
      }
      // A file copied or renamed by hand still carries the old name in its code. It is refused, so
      // a loaded plan's name always matches its file.
      if (plan->name != name) {
        why = where + "the code is of the level \"" + plan->name + "\"";
        return std::nullopt;
      }
      return plan;
    }
  // Also reached when the file has no components array at all.
  why = file + ": /template/components: no MadeLevel: not a level made in the game";
  return std::nullopt;
}

bool removePlayerLevel(eng::World& world, const std::string& name, std::string& why) {
  if (!validName(name)) {
    why = playerLevelFile(name) + ": not a level name";
    return false;
  }
  if (!eng::platform::removeFile(pathOf(world, name), why)) return false;
  eng::platform::Folders::of(world).written();
  return true;
}

// The order protects the level: load, write under the new name, carry the record over, and only
// then remove the old file. A failed write returns before the old file or the record is touched.
std::optional<LevelPlan> renamePlayerLevel(eng::World& world, const std::string& from,
                                           const std::string& to, std::string& why) {
  if (!validName(to)) {
    why =
        "a name is 1 to " + std::to_string(kMaxNameLength) + " letters, digits, spaces, '-' or '_'";
    return std::nullopt;
  }
  std::optional<LevelPlan> plan = loadPlayerLevel(world, from, why);
  if (!plan) return std::nullopt;
  if (to == from) return plan;
  // Names that differ only in case are one file where the file system ignores case.
  if (std::string twin = caseTwinOf(to, playerLevelNames(world)); !twin.empty() && twin != from) {
    why = "a level named " + twin + " is kept already";
    return std::nullopt;
  }
  // Taken before the name changes: the name is part of the share code, so the key changes with it.
  const std::string oldKey = playerLevelRecordKey(*plan);
  plan->name = to;
  if (!writeLevelFile(world, *plan, why)) return std::nullopt;
  const std::string newKey = playerLevelRecordKey(*plan);
  eng::platform::Prefs& prefs = eng::platform::Prefs::of(world);
  // The higher record wins: an old 3 replaces a 2 under the new key, while an old 2 leaves a 3
  // alone. The old key is not removed.
  if (prefs.has(oldKey) && prefs.getInt(oldKey) > prefs.getInt(newKey)) {
    prefs.setInt(newKey, prefs.getInt(oldKey));
  }
  // The renamed file is written: an old one that will not go is only a copy left behind. Where
  // case is ignored, a change of case only wrote the same file, which must stay.
  const std::vector<std::string> names = playerLevelNames(world);
  if (std::find(names.begin(), names.end(), from) != names.end() &&
      std::find(names.begin(), names.end(), to) != names.end()) {
    std::string ignored;
    removePlayerLevel(world, from, ignored);
  }
  return plan;
}

// Tries the plain name, then suffixes 2 to 999. Each candidate ends the search if it already holds
// this same level or if it is free; otherwise the next number is tried. `plan` is changed only on
// success.
bool keepPlayerLevel(eng::World& world, LevelPlan& plan, std::string& why) {
  const std::string base = plan.name;
  const std::vector<std::string> names = playerLevelNames(world);
  for (int n = 1; n < 1000; ++n) {
    std::string name = base;
    if (n > 1) {
      std::string suffix = " ";
      suffix += std::to_string(n);
      // Cuts the base so that the suffix still fits in kMaxNameLength, then drops trailing spaces
      // so the cut does not leave two spaces before the number.
      name = base.substr(0, kMaxNameLength - suffix.size());
      while (!name.empty() && name.back() == ' ') name.pop_back();
      name += suffix;
    }
    std::string ignored;
    const std::optional<LevelPlan> kept = loadPlayerLevel(world, name, ignored);
    // The plan is compared under the candidate name, because a kept copy carries its suffix in its
    // own plan. A level stored earlier as "Cave 2" is therefore recognised when "Cave" arrives
    // again, and no further copy is made.
    LevelPlan renamed = plan;
    renamed.name = name;
    if (kept && *kept == renamed) {
      plan = renamed;
      return true;  // already kept
    }
    // A file that failed to load leaves `kept` empty as well, so the name list and the path are
    // also checked before writing; otherwise an unreadable file would be overwritten.
    if (!kept && !nameTaken(name, names) && !eng::platform::pathTaken(pathOf(world, name))) {
      if (!writeLevelFile(world, renamed, why)) return false;
      plan = renamed;
      return true;
    }
  }
  why = "too many kept levels named " + base;
  return false;
}

// Eight hex digits and the closing null fill the nine characters. Leading zeros are kept, so a CRC
// of 0x1a2b gives "made.00001a2b".
std::string playerLevelRecordKey(const LevelPlan& plan) {
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", crc32(encodeShareCode(plan)));
  return std::string("made.") + hex;
}

}  // namespace game::making
