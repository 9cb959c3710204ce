// The spawn-view check of one level of the LevelManager list, at every landscape size of the
// layout check, the banner up, with the default controls and with the largest ones on either
// side (spawn_view.h).
//   tumbix_spawnview LEVEL
// Exit 0 when nothing lies under a control, 1 when something does (each one a line), 2 when the
// level cannot be played.
#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "engine/register.h"
#include "game/register.h"
#include "spawnview/spawn_view.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: tumbix_spawnview LEVEL\n", stderr);
    return 2;
  }
  const std::string name = argv[1];
  const eng::log::Capture quiet;
  eng::registerEngineTypes();
  game::registerGameTypes();

  const std::vector<std::string> levels = spawnview::levelList();
  int index = -1;
  for (std::size_t i = 0; i < levels.size(); ++i)
    if (levels[i] == name) index = static_cast<int>(i);
  if (index < 0) {
    std::fprintf(stderr, "spawn view: %s is not in the LevelManager list of the play scene\n",
                 name.c_str());
    return 2;
  }
  int problems = 0;
  for (const layoutcheck::Screen& screen : layoutcheck::kScreens) {
    if (screen.portrait()) continue;  // upright the game is held behind the turn prompt
    for (const spawnview::Controls& controls : spawnview::kControls) {
      const spawnview::Result r = spawnview::check(index, name, screen, controls);
      if (!r.error.empty()) {
        std::fprintf(stderr, "spawn view: %s\n", r.error.c_str());
        return 2;
      }
      for (const std::string& p : r.problems) std::printf("%s\n", p.c_str());
      problems += static_cast<int>(r.problems.size());
    }
  }
  std::printf("%s: %d things under the controls\n", name.c_str(), problems);
  return problems ? 1 : 0;
}
