// The spawn-view check: a level played standing at its spawn for its first seconds at one screen
// size, the banner up, with one choice of control settings; every Wobblet, hazard and hint sign
// must stay clear of the on-screen controls and their touch areas.
#pragma once
#include <string>
#include <vector>

#include "game/player/control_settings.h"
#include "layout/screens.h"

namespace spawnview {

// Seconds after the level starts over which the view is watched.
constexpr float kSeconds = 3;

struct Controls {
  const char* name;  // as the messages show it
  game::ControlSettings settings;
};

// The default layout and the largest controls on either side.
inline const Controls kControls[] = {
    {"default controls", {}},
    {"controls at 140 %", {140, 100, false, false, true}},
    {"controls at 140 % left-handed", {140, 100, true, false, true}},
};

// The level names of the LevelManager list, in its order; empty when the play scene does not load.
std::vector<std::string> levelList();

struct Result {
  std::string error;  // the level could not be played (no problems are looked for then)
  // One line per thing found under a control, naming the level, the screen, the controls, the
  // object, the control and the time.
  std::vector<std::string> problems;
};

Result check(int level, const std::string& name, const layoutcheck::Screen& screen,
             const Controls& controls);

}  // namespace spawnview
