#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app.h"

namespace tumbix {

static const char* kHelp =
    "Usage: tumbix [options]\n"
    "       tumbix save show FILE      print a save file's values as one line of JSON\n"
    "\n"
    "  --help                     show this help and exit\n"
    "  --version                  print the version and exit\n"
    "  --headless                 run without a window or sound card\n"
    "  --frames N                 run N frames, then print a JSON summary and exit\n"
    "  --scene NAME               first scene to load (default Menu)\n"
    "  --seed S                   seed of the random source (default 1)\n"
    "  --data-dir DIR             folder for the save file and preferences\n"
    "  --content-dir DIR          folder of the game's content files\n"
    "  --dt SECONDS               fixed frame time for headless runs (default 1/60)\n"
    "  --set 'PATH:Comp.field=V'  set a component field after the first scene loads\n"
    "  --trace 'PATH:Comp.field'  print frame number and field value every frame\n";

static bool parseNumber(const char* s, double& out) {
  char* end = nullptr;
  out = std::strtod(s, &end);
  return end && *end == '\0' && end != s;
}

std::optional<int> parseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "tumbix: %s needs %s\n", a.c_str(), what);
        return nullptr;
      }
      return argv[++i];
    };
    double n = 0;
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (a == "--version") {
      std::printf("tumbix %s\n", TUMBIX_VERSION);
      return 0;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      const char* v = value("a number");
      if (!v || !parseNumber(v, n) || n < 0) return 2;
      o.frames = static_cast<long long>(n);
    } else if (a == "--scene") {
      const char* v = value("a scene name");
      if (!v) return 2;
      o.scene = v;
    } else if (a == "--seed") {
      const char* v = value("a number");
      if (!v || !parseNumber(v, n)) return 2;
      o.seed = static_cast<unsigned long long>(n);
    } else if (a == "--data-dir") {
      const char* v = value("a folder");
      if (!v) return 2;
      o.dataDir = v;
    } else if (a == "--content-dir") {
      const char* v = value("a folder");
      if (!v) return 2;
      o.contentDir = v;
    } else if (a == "--dt") {
      const char* v = value("seconds");
      if (!v || !parseNumber(v, n) || n <= 0) return 2;
      o.dt = static_cast<float>(n);
    } else if (a == "--set") {
      const char* v = value("PATH:Component.field=VALUE");
      if (!v) return 2;
      o.sets.push_back(v);
    } else if (a == "--trace") {
      const char* v = value("PATH:Component.field");
      if (!v) return 2;
      o.traces.push_back(v);
    } else {
      std::fprintf(stderr, "tumbix: unknown option %s (see --help)\n", a.c_str());
      return 2;
    }
  }
  return std::nullopt;
}

}  // namespace tumbix
