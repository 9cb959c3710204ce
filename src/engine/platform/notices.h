#pragma once
#include <string>
#include <vector>

namespace eng::platform {

// Short on-screen confirmations ("Copied"), oldest first. The UI draws every notice in the list;
// the platform system ages them by real time, so they also fade while the game is paused.
struct Notice {
  std::string text;
  float secondsLeft;
};

void postNotice(std::string text, float seconds = 2.0f);
const std::vector<Notice>& notices();
// Counts the notices down and drops the expired ones.
void ageNotices(float seconds);
void clearNotices();

}  // namespace eng::platform
