#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace eng::platform {

// Short on-screen confirmations ("Copied"), oldest first. The UI draws every notice in the list;
// the world's notices age by real time at the start of each frame, so they also fade while the
// game is paused.
struct Notice {
  std::string text;
  float secondsLeft;
};

inline constexpr const char* kSaveFailedNotice = "Progress could not be saved";

class Notices final : public System {
 public:
  // The world's notices, added at first use (installPlatformSystems adds them first).
  static Notices& of(World& world);

  void post(std::string text, float seconds = 2.0f);
  const std::vector<Notice>& shown() const { return shown_; }
  // How many times each text was posted in this run (the headless summary reports them).
  const std::map<std::string, int>& posted() const { return posted_; }
  // Counts the notices down and drops the expired ones.
  void age(float seconds);
  void beginFrame(World& w) override { age(w.time().realDelta()); }

  // Writers call writeFailed() when a change could not be kept (once per run of failures, not
  // per attempt): the player sees kSaveFailedNotice once, and again only after a write that
  // succeeded in between (writeSucceeded()).
  void writeFailed();
  void writeSucceeded() { toldWriteFailed_ = false; }
  // Readers call progressUnreadable() when a file of the player's progress could not be read:
  // the player is told, in the game's words, where it was kept and what the game starts from
  // ("its last good copy", "a new save", ...). `keptAs` is the path it was moved to, "" when it
  // stays where it was.
  void progressUnreadable(const std::string& keptAs, const std::string& startingFrom);

 private:
  std::vector<Notice> shown_;
  std::map<std::string, int> posted_;
  bool toldWriteFailed_ = false;
};

std::string unreadableNotice(const std::string& keptAs, const std::string& startingFrom);

}  // namespace eng::platform
