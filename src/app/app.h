#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tumbix {

struct Options {
  bool headless = false;
  bool verbose = false;   // the libraries' own diagnostics reach stderr
  long long frames = -1;  // -1: run until the window closes
  std::string scene = "Menu";
  unsigned long long seed = 1;
  std::string dataDir;
  std::string contentDir;
  float dt = 1.0f / 60.0f;
  std::vector<std::string> sets;    // OBJECT_PATH:Component.field=VALUE
  std::vector<std::string> traces;  // OBJECT_PATH:Component.field
  std::vector<std::string> calls;   // OBJECT_PATH:Component.Operation
  std::string ads;                  // what the house adverts do; "" for the default
  std::string screenshot;           // PNG of the last frame
  std::string record;               // replay file written at exit
  std::string replay;               // replay file to play
  std::string date;                 // yyyyMMdd in place of the system clock
  std::string playCode;             // a made level's share code to play at once
  bool playCodeFromLink = false;    // a broken code shows its reason over the menu
  // The level to start at; handed to the game through eng::runHooks().startLevel.
  int level = -1;
  int width = 1280, height = 720;  // window, or headless drawing size
  // Safe-area insets in pixels, left, top, right, bottom: a notched screen on the desktop.
  float safeArea[4] = {0, 0, 0, 0};
};

// Parses the command line; returns an exit code to stop with (help, version, errors) or nullopt.
std::optional<int> parseOptions(int argc, char** argv, Options& out);

int runApp(int argc, char** argv);

}  // namespace tumbix
