#pragma once

namespace game {

// Hands the app the game's part of a run: the start level (--level N, a replay's level) and
// the game's keys of the summary line: level, score, stars, diamonds, and how far the level got
// (wobblets, delivered, maxScore, completionRequested, ...), the reload window, the player's hit
// and the chain.
void installRunHooks();

}  // namespace game
