#pragma once
#include <map>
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
// How many times each text was posted in this run (the headless summary reports them).
const std::map<std::string, int>& postedNotices();
// Counts the notices down and drops the expired ones.
void ageNotices(float seconds);
void clearNotices();

}  // namespace eng::platform
