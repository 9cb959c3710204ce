#pragma once
// The level chosen on the command line (--level N) or by a replay, handed to the world's game
// data when it registers.

namespace eng {
class World;
}

namespace game {

class SaveData;

// Sets the world's game data's curLev now if it is registered, and when it registers otherwise.
void setStartLevel(eng::World& world, int level);

// Applied by SaveData as it registers.
void applyStartLevel(SaveData& data);

}  // namespace game
