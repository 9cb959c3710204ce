#pragma once
#include <string>

namespace levelbot {

// Plays level `level` headless `runs` times with seeded random input (seeds `firstSeed` on),
// each attempt until the player is hit, the level completes or `seconds` of game time pass.
// Fails (exit code 1) on an attempt that leaves the player below every ground without a hit,
// lets a creature fall out of the level, or shuts the player in a corner it cannot leave.
int explore(int level, unsigned firstSeed, int runs, int seconds, const std::string& content);

}  // namespace levelbot
