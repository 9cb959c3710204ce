#pragma once
// One run of the game played in this process through tumbix::Session, exactly as the app would
// play it, with taps fed where the game's windows are: its input is recorded as a replay for the
// app, and every state the save file may hold during the run is noted.
#include <map>
#include <string>
#include <vector>

namespace killtest {

struct Plan {
  enum class Goal {
    Claim,      // the daily reward window's claim control
    NextLevel,  // the level-complete window's control that goes on to the next level
    ToMenu,     // the level-complete window's control that goes back to the menu
  };
  std::string scene = "Menu";
  int level = -1;
  std::string date;
  std::vector<std::string> sets;  // --set probes
  unsigned long long seed = 1;
  long long frames = 200;
  long long earliestTap = 20;  // the tap waits at least until this frame
  Goal goal = Goal::Claim;
};

struct Expected {
  // The save file's states, as `tumbix save show` prints them, in the order the run held them;
  // the first is the one before the run ("missing" when there was no file).
  std::vector<std::string> saves;
  std::vector<long long> changeFrames;  // frames in which the state changed (the tap's too)
  std::map<std::string, int> prefsAfter;
  long long tapFrame = -1;  // -1: the window never came
  std::string error;        // the run could not be set up
};

// Plays `plan` on `dataDir` (changed by the run), writing the input to `replayPath`.
Expected playScripted(const Plan& plan, const std::string& dataDir, const std::string& replayPath,
                      const std::string& contentDir, const std::string& saveBefore);

// The --set and --content-dir arguments the app needs to play the same run from the replay.
std::vector<std::string> appArguments(const Plan& plan, const std::string& dataDir,
                                      const std::string& replayPath, const std::string& contentDir);

// Shipped levels and the creatures of one, read by loading the play scene here.
int levelCount(const std::string& contentDir);
int creatureCount(int level, const std::string& contentDir);

}  // namespace killtest
