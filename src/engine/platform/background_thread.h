#pragma once

namespace eng::platform {

// Marks the calling thread as background work (the writers of the save file and the store):
// waking it to commit does not preempt the game's thread on its core, and it runs when a core
// is free, at the same priority otherwise, so commits are not delayed for long.
void runAsBackground();

}  // namespace eng::platform
