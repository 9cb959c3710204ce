#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app.h"
#include "engine/platform/clock.h"
#include "engine/platform/house_ads.h"

namespace tumbix {

static const char* kHelp =
    "Usage: tumbix [options]\n"
    "       tumbix save show FILE      print a save file's values as one line of JSON\n"
    "\n"
    "With no options the game opens its window. F11 toggles fullscreen.\n"
    "\n"
    "  --help                     show this help and exit\n"
    "  --version                  print the version and exit\n"
    "  --headless                 run without a window or sound card\n"
    "  --verbose                  let the sound and display libraries print their own messages\n"
    "  --frames N                 run N frames, then print a JSON summary and exit\n"
    "                             (headless default 600)\n"
    "  --scene NAME               first scene to load (default Menu)\n"
    "  --level N                  level to start at\n"
    "  --play-code CODE           play the level a share code holds (or a link to it)\n"
    "  --seed S                   seed of the random source (default 1)\n"
    "  --date yyyyMMdd            today's date, in place of the system clock\n"
    "  --data-dir DIR             folder for the save file and preferences\n"
    "  --content-dir DIR          folder of the game's content files\n"
    "  --dt SECONDS               fixed frame time for headless runs (default 1/60)\n"
    "  --size WxH                 window size, or the headless drawing size (default 1280x720)\n"
    "  --safe-area L,T,R,B        pixels a notched screen keeps at each edge (default none)\n"
    "  --screenshot FILE          write the last frame as a PNG (--frames N, default 1)\n"
    "  --record FILE              write the run's input as a replay file at exit\n"
    "  --replay FILE              play a replay file (docs/replay-format.md); exits 3 when\n"
    "                             its expectations fail\n"
    "  --set 'PATH:Comp.field=V'  set a field once its object exists; '...field@N=V' from\n"
    "                             frame N on (docs/inspection.md)\n"
    "  --call 'PATH:Comp.Op'      call an operation once its object exists ('...Op@N')\n"
    "  --trace 'PATH:Comp.field'  print frame number and value after every frame in which\n"
    "                             the object exists\n"
    "  --ads OUTCOME              what the house adverts do: ok (filled, watched to the end),\n"
    "                             fail-load, fail-show or close-early\n"
    "\n"
    "Exit codes: 0 done, 1 the run failed, 2 bad command line or input file, 3 a replay's\n"
    "expectations failed.\n";

static bool parseNumber(const char* s, double& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtod(s, &end);
  return end && *end == '\0' && end != s && errno == 0;
}

static bool parseWhole(const char* s, long long lo, long long hi, long long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(s, &end, 10);
  return end && *end == '\0' && end != s && errno == 0 && out >= lo && out <= hi;
}

static bool parseInsets(const std::string& s, float (&out)[4]) {
  std::size_t at = 0;
  for (int i = 0; i < 4; ++i) {
    const std::size_t comma = i < 3 ? s.find(',', at) : s.size();
    if (comma == std::string::npos) return false;
    long long v = 0;
    if (!parseWhole(s.substr(at, comma - at).c_str(), 0, 16384, v)) return false;
    out[i] = static_cast<float>(v);
    at = comma + 1;
  }
  return true;
}

static bool parseSize(const std::string& s, int& w, int& h) {
  const auto x = s.find('x');
  long long a = 0, b = 0;
  if (x == std::string::npos || !parseWhole(s.substr(0, x).c_str(), 16, 16384, a) ||
      !parseWhole(s.substr(x + 1).c_str(), 16, 16384, b))
    return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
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
    auto bad = [&](const char* v, const char* what) {
      std::fprintf(stderr, "tumbix: %s %s: expected %s\n", a.c_str(), v, what);
      return 2;
    };
    double n = 0;
    long long k = 0;
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (a == "--version") {
      std::printf("tumbix %s\n", TUMBIX_VERSION);
      return 0;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--frames") {
      const char* v = value("a number");
      if (!v) return 2;
      if (!parseWhole(v, 0, 1LL << 40, k)) return bad(v, "a whole number >= 0");
      o.frames = k;
    } else if (a == "--scene") {
      const char* v = value("a scene name");
      if (!v) return 2;
      o.scene = v;
    } else if (a == "--level") {
      const char* v = value("a level number");
      if (!v) return 2;
      if (!parseWhole(v, 0, 1000000, k)) return bad(v, "a whole number >= 0");
      o.level = static_cast<int>(k);
    } else if (a == "--play-code") {
      const char* v = value("a level's share code");
      if (!v) return 2;
      o.playCode = v;
      o.scene = "GamePlay";
    } else if (a == "--seed") {
      const char* v = value("a number");
      if (!v) return 2;
      char* end = nullptr;
      errno = 0;
      o.seed = std::strtoull(v, &end, 10);
      if (*v == '-' || end == v || *end != '\0' || errno != 0) return bad(v, "a whole number >= 0");
    } else if (a == "--date") {
      const char* v = value("a date as yyyyMMdd");
      if (!v) return 2;
      if (!eng::platform::isDate(v)) return bad(v, "a real date as yyyyMMdd");
      o.date = v;
    } else if (a == "--data-dir") {
      const char* v = value("a folder");
      if (!v) return 2;
      if (!*v) return bad("\"\"", "a folder, not empty text");
      o.dataDir = v;
    } else if (a == "--content-dir") {
      const char* v = value("a folder");
      if (!v) return 2;
      if (!*v) return bad("\"\"", "a folder, not empty text");
      o.contentDir = v;
    } else if (a == "--dt") {
      const char* v = value("seconds");
      if (!v) return 2;
      if (!parseNumber(v, n) || !(n > 0 && n <= 10)) return bad(v, "seconds above 0");
      o.dt = static_cast<float>(n);
    } else if (a == "--size") {
      const char* v = value("WIDTHxHEIGHT");
      if (!v) return 2;
      if (!parseSize(v, o.width, o.height)) return bad(v, "WIDTHxHEIGHT, 16 to 16384 each");
    } else if (a == "--safe-area") {
      const char* v = value("LEFT,TOP,RIGHT,BOTTOM");
      if (!v) return 2;
      if (!parseInsets(v, o.safeArea)) return bad(v, "four whole pixel counts, as 0,0,0,0");
    } else if (a == "--screenshot" || a == "--record" || a == "--replay") {
      const char* v = value("a file");
      if (!v) return 2;
      (a == "--screenshot" ? o.screenshot : a == "--record" ? o.record : o.replay) = v;
    } else if (a == "--set") {
      const char* v = value("PATH:Component.field=VALUE");
      if (!v) return 2;
      o.sets.push_back(v);
    } else if (a == "--trace") {
      const char* v = value("PATH:Component.field");
      if (!v) return 2;
      o.traces.push_back(v);
    } else if (a == "--call") {
      const char* v = value("PATH:Component.Operation");
      if (!v) return 2;
      o.calls.push_back(v);
    } else if (a == "--ads") {
      const char* v = value("an outcome");
      if (!v) return 2;
      eng::platform::HouseAdConfig config;
      if (!eng::platform::houseAdConfigFor(v, config))
        return bad(v, "ok, fail-load, fail-show or close-early");
      o.ads = v;
    } else {
      std::fprintf(stderr, "tumbix: unknown option %s (see --help)\n", a.c_str());
      return 2;
    }
  }
  return std::nullopt;
}

}  // namespace tumbix
