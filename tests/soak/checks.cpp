/*
 * Judges the state of a running game from outside, for a caller that steps it frame by frame. Some
 * functions inspect the live world, others read the save file back or compare two sets of saved
 * values. Problems come back as text, with an empty string meaning that all is well; only the
 * diamond watch keeps state between calls.
 */
#include "checks.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/core/world.h"
#include "game/common/hub.h"
#include "game/followers/minion_behaviour.h"
#include "game/followers/minions_data.h"
#include "game/progress/save_codec.h"
#include "game/progress/save_data.h"

namespace soak {

// Stops at the first fault, so `length` then counts only the slots passed before it. A world
// without a roster, or with the player not yet spawned, passes with length 0.
std::string checkChain(eng::World& world, int& length) {
  length = 0;
  const eng::SceneObject* hub = game::findHub(world);
  const game::MinionsData* roster = eng::findOn<game::MinionsData>(hub);
  if (!roster || !roster->playerSpawned) return "";
  const auto& slots = roster->minionsCollected;
  if (slots.size() != roster->minionsList.size())
    return "chain has " + std::to_string(slots.size()) + " slots for " +
           std::to_string(roster->minionsList.size()) + " creatures";
  // `listed` holds the level's living creatures, `seen` those met so far in the chain.
  std::set<const eng::SceneObject*> listed, seen;
  for (const auto& m : roster->minionsList)
    if (m) listed.insert(m.get());
  bool gap = false;
  for (std::size_t k = 0; k < slots.size(); ++k) {
    const eng::SceneObject* o = slots[k].get();
    if (!o) {
      // A slot whose creature was destroyed reads as empty: that too breaks the prefix.
      gap = true;
      continue;
    }
    const std::string at = "chain slot " + std::to_string(k) + " (" + o->name() + ")";
    if (gap) return at + " is occupied after an empty slot";
    if (!seen.insert(o).second) return at + " holds a creature already in the chain";
    if (!listed.count(o)) return at + " holds an object that is not one of the level's creatures";
    const auto* c = o->find<game::MinionBehaviour>();
    if (!c) return at + " holds an object without MinionBehaviour";
    // Positions count from 1: the creature in slot 0 must have curMinion 1.
    if (c->curMinion != static_cast<int>(k) + 1)
      return at + " has curMinion " + std::to_string(c->curMinion);
    ++length;
  }
  return "";
}

std::string DiamondWatch::afterFrame(int diamonds, bool floored) {
  if (diamonds < lowest_) lowest_ = diamonds;
  // Any frame at 0 or more, or without a floor, resets the count. Balances of -3, -3 in two
  // floored frames fail at the second; -3, 0, -3 passes.
  negativeFrames_ = diamonds < 0 && floored ? negativeFrames_ + 1 : 0;
  if (negativeFrames_ >= 2)
    return "diamonds " + std::to_string(diamonds) + " below 0 for " +
           std::to_string(negativeFrames_) + " frames";
  return "";
}

// Without game data the result is a default record.
game::PlayerData savedValues(const eng::World& world) {
  game::PlayerData d;
  if (const game::SaveData* s = game::SaveData::of(world)) {
    d.lastCheckDate = s->lastCheckDate;
    d.diamonds = s->diamonds;
    d.musicVol = s->musicVol;
    d.sfxVol = s->sfxVol;
    d.curDate = s->curDate;
    d.dailyStreak = s->dailyStreak;
  }
  return d;
}

std::string readSave(const eng::World& world, const std::string& path, game::PlayerData& out) {
  // A record of a new length is renamed into place by the save's writer thread: what was
  // written so far is waited for, as a reader in another process would see it a moment later.
  if (game::SaveData* data = game::SaveData::of(world)) data->flush();
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot open " + path;
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  std::string why;
  auto decoded = game::save_codec::decode(bytes, &why);
  if (!decoded)
    return path + " (" + std::to_string(bytes.size()) + " bytes) does not decode: " + why;
  // Assigned only after a full decode; on failure the caller's record is untouched.
  out = std::move(*decoded);
  return "";
}

// Compares representation, not value: 0.0 and -0.0 differ, and a NaN equals an identical NaN.
static bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameValues(const game::PlayerData& a, const game::PlayerData& b) {
  return a.lastCheckDate.value_or("") == b.lastCheckDate.value_or("") && a.diamonds == b.diamonds &&
         sameBits(a.musicVol, b.musicVol) && sameBits(a.sfxVol, b.sfxVol) &&
         a.curDate.value_or("") == b.curDate.value_or("") && a.dailyStreak == b.dailyStreak;
}

bool withinOneFrame(const game::PlayerData& file, const game::PlayerData& previous,
                    const game::PlayerData& now) {
  auto either = [](auto f, auto p, auto n) { return f == p || f == n; };
  auto bits = [](float a, float b) { return sameBits(a, b); };
  // If the balance moved during the frame, any balance in the file is accepted, since several
  // changes can fall within one frame. With 5 before and 5 now, a file holding 4 is refused. A
  // negative one also passes once the game is back at 0 or more. The other values must match one
  // of the two ends.
  return (either(file.diamonds, previous.diamonds, now.diamonds) ||
          previous.diamonds != now.diamonds || (file.diamonds < 0 && now.diamonds >= 0)) &&
         (bits(file.musicVol, previous.musicVol) || bits(file.musicVol, now.musicVol)) &&
         (bits(file.sfxVol, previous.sfxVol) || bits(file.sfxVol, now.sfxVol)) &&
         either(file.curDate.value_or(""), previous.curDate.value_or(""),
                now.curDate.value_or("")) &&
         either(file.lastCheckDate.value_or(""), previous.lastCheckDate.value_or(""),
                now.lastCheckDate.value_or("")) &&
         either(file.dailyStreak, previous.dailyStreak, now.dailyStreak);
}

std::string describe(const game::PlayerData& d) {
  return "{diamonds " + std::to_string(d.diamonds) + ", music " + std::to_string(d.musicVol) +
         ", sfx " + std::to_string(d.sfxVol) + ", curDate \"" + d.curDate.value_or("") +
         "\", lastCheckDate \"" + d.lastCheckDate.value_or("") + "\", streak " +
         std::to_string(d.dailyStreak) + "}";
}

std::vector<std::string> filesStartingWith(const std::string& dir,
                                           const std::vector<std::string>& prefixes) {
  std::vector<std::string> out;
  std::error_code ec;
  // A folder that cannot be opened yields an empty list instead of an exception.
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    for (const auto& p : prefixes)
      if (name.rfind(p, 0) == 0) out.push_back(name);
  }
  return out;
}

}  // namespace soak
