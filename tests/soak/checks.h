#pragma once
// What the soak run checks after every frame.
#include <string>
#include <vector>

#include "game/progress/player_data.h"

namespace eng {
class World;
}

namespace soak {

// The roster's chain: occupied slots form a prefix, hold distinct creatures of the level's list,
// and the creature in slot k has curMinion = k + 1. Returns "" or what is wrong. `length` gets
// the number of occupied slots.
std::string checkChain(eng::World& world, int& length);

// The balance floor: a negative diamond count may last one frame, never two in a row.
class DiamondWatch {
 public:
  // Called at the end of each frame; "" or what is wrong. Only a scene with a level controller
  // floors the balance: elsewhere (the menu) a negative count is only recorded.
  std::string afterFrame(int diamonds, bool floored);
  // The app was restarted: the next frame starts a fresh watch.
  void restart() { negativeFrames_ = 0; }
  int lowest() const { return lowest_; }

 private:
  int negativeFrames_ = 0;
  int lowest_ = 0;
};

// The world's game data's six saved values as they stand now.
game::PlayerData savedValues(const eng::World& world);

// Reads and decodes the save file at `path`, once the world's game data has flushed what it
// wrote; "" when it is whole, else the reason.
std::string readSave(const eng::World& world, const std::string& path, game::PlayerData& out);

// Whether two records hold the same six values (floats compared by bits, absent text as empty).
bool sameValues(const game::PlayerData& a, const game::PlayerData& b);
std::string describe(const game::PlayerData& d);

// Whether each value of `file` is the one at the end of the previous frame or of this one. The
// balance may also be one it passed through in this frame (a spend before the game data's
// write, a floor or a diamond picked up after it); the caller checks the next frame exactly.
bool withinOneFrame(const game::PlayerData& file, const game::PlayerData& previous,
                    const game::PlayerData& now);

// Files in `dir` whose names start with one of `prefixes` (kept-aside saves or preferences).
std::vector<std::string> filesStartingWith(const std::string& dir,
                                           const std::vector<std::string>& prefixes);

}  // namespace soak
