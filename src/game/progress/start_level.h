#pragma once
// The level chosen on the command line (--level N), handed to the game data when it registers.

namespace game {

class SaveData;

// Sets the game data's curLev now if it is registered, and when it registers otherwise.
void setStartLevel(int level);

// Forgets the chosen level: the game data keeps its authored curLev.
void clearStartLevel();

// Applied by SaveData as it registers.
void applyStartLevel(SaveData& data);

}  // namespace game
