#pragma once
// The game's own words where the engine shows them: its name on the window, and the prompt to
// turn a phone held upright.
namespace eng {
class World;
}

namespace game {

inline constexpr const char* kGameTitle = "Tumbix";

// Gives the world's UI the game's words for the turn prompt.
void useTurnPromptCopy(eng::World& world);

}  // namespace game
