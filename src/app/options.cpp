/*
 * Turns the command line into an Options struct. parseOptions walks the arguments in order, looks
 * each one up in kOptions and calls that row's setter, which checks the text and stores it. The
 * setter's answer, when not empty, says what was expected and becomes part of the error message. A
 * repeated option overwrites its earlier value, except --set, --trace and --call, which append.
 */
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app.h"
#include "engine/core/date.h"
#include "engine/platform/command_line.h"
#include "engine/platform/house_ads.h"

namespace tumbix {

namespace {

// Written by hand apart from kOptions, so a new option needs its line here too.
const char* const kHelp =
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
    "  --open-link CODE           the same from a page address: a broken code shows why\n"
    "                             over the menu\n"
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

// The whole text must be one number: "0.5" passes, "0.5s" stops at the s and fails, and empty text
// leaves end at s. errno is cleared first because strtod sets it on a range error but never resets
// it.
bool parseNumber(const char* s, double& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtod(s, &end);
  return end && *end == '\0' && end != s && errno == 0;
}

using eng::platform::parseWhole;

// For "0,44,0,34" the first three pieces end at a comma and the fourth runs to the end of the
// text. out is filled along the way, so after a false its first entries may have changed.
bool parseInsets(const std::string& s, float (&out)[4]) {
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

// Splits at the first x, so "800x600" gives 800 and 600. w and h are written only once both halves
// have parsed.
bool parseSize(const std::string& s, int& w, int& h) {
  const auto x = s.find('x');
  long long a = 0, b = 0;
  if (x == std::string::npos || !parseWhole(s.substr(0, x).c_str(), 16, 16384, a) ||
      !parseWhole(s.substr(x + 1).c_str(), 16, 16384, b))
    return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

// Takes an option's value into the options; returns what the value should have been, or
// nothing when it was taken.
using Setter = std::string (*)(Options&, const char* value);

struct Option {
  const char* name;
  const char* value;  // what its value is ("needs ..."); null for a switch, which takes none
  Setter set;
};

const char* const kWholeAtLeast0 = "a whole number >= 0";

// Names must stay unique, as the lookup in parseOptions does not stop at its first match. The
// comma expressions store the value and then yield the empty string that means it was taken.
const Option kOptions[] = {
    {"--headless", nullptr,
     [](Options& o, const char*) { return (o.headless = true, std::string()); }},
    {"--verbose", nullptr,
     [](Options& o, const char*) { return (o.verbose = true, std::string()); }},
    {"--frames", "a number",
     [](Options& o, const char* v) {
       long long k = 0;
       // 0 is a real limit that runs no frames; Session takes only a negative count as not given.
       if (!parseWhole(v, 0, 1LL << 40, k)) return std::string(kWholeAtLeast0);
       o.frames = k;
       return std::string();
     }},
    {"--scene", "a scene name",
     [](Options& o, const char* v) { return (o.scene = v, std::string()); }},
    {"--level", "a level number",
     [](Options& o, const char* v) {
       long long k = 0;
       // The upper bound keeps the cast to int in range.
       if (!parseWhole(v, 0, 1000000, k)) return std::string(kWholeAtLeast0);
       o.level = static_cast<int>(k);
       return std::string();
     }},
    {"--play-code", "a level's share code",
     [](Options& o, const char* v) {
       o.playCode = v;
       // Decides what Session::setUp does with a broken code: here it prints the reason and ends
       // with exit code 2, while for --open-link it posts a notice and loads Menu. A --scene given
       // later replaces the scene set below.
       o.playCodeFromLink = false;
       o.scene = "GamePlay";
       return std::string();
     }},
    {"--open-link", "a level's share code",
     [](Options& o, const char* v) {
       o.playCode = v;
       o.playCodeFromLink = true;
       o.scene = "GamePlay";
       return std::string();
     }},
    {"--seed", "a number",
     [](Options& o, const char* v) {
       char* end = nullptr;
       errno = 0;
       o.seed = std::strtoull(v, &end, 10);
       // strtoull would accept "-1" and wrap it to 18446744073709551615, so a leading minus is
       // refused. errno catches numbers too big for the type.
       if (*v == '-' || end == v || *end != '\0' || errno != 0) return std::string(kWholeAtLeast0);
       return std::string();
     }},
    {"--date", "a date as yyyyMMdd",
     [](Options& o, const char* v) {
       if (!eng::date::isDate(v)) return std::string("a real date as yyyyMMdd");
       o.date = v;
       return std::string();
     }},
    {"--data-dir", "a folder",
     [](Options& o, const char* v) {
       if (!*v) return std::string("a folder, not empty text");
       o.dataDir = v;
       return std::string();
     }},
    {"--content-dir", "a folder",
     [](Options& o, const char* v) {
       // Session::setUp reads an empty contentDir as not given and would look for the installed
       // content instead.
       if (!*v) return std::string("a folder, not empty text");
       o.contentDir = v;
       return std::string();
     }},
    {"--dt", "seconds",
     [](Options& o, const char* v) {
       double n = 0;
       // A negated range also refuses NaN, which strtod accepts and for which both comparisons are
       // false.
       if (!parseNumber(v, n) || !(n > 0 && n <= 10)) return std::string("seconds above 0");
       o.dt = static_cast<float>(n);
       return std::string();
     }},
    {"--size", "WIDTHxHEIGHT",
     [](Options& o, const char* v) {
       return parseSize(v, o.width, o.height) ? std::string()
                                              : std::string("WIDTHxHEIGHT, 16 to 16384 each");
     }},
    {"--safe-area", "LEFT,TOP,RIGHT,BOTTOM",
     [](Options& o, const char* v) {
       return parseInsets(v, o.safeArea) ? std::string()
                                         : std::string("four whole pixel counts, as 0,0,0,0");
     }},
    {"--screenshot", "a file",
     [](Options& o, const char* v) { return (o.screenshot = v, std::string()); }},
    {"--record", "a file", [](Options& o, const char* v) { return (o.record = v, std::string()); }},
    {"--replay", "a file", [](Options& o, const char* v) { return (o.replay = v, std::string()); }},
    {"--set", "PATH:Component.field=VALUE",
     [](Options& o, const char* v) { return (o.sets.push_back(v), std::string()); }},
    {"--trace", "PATH:Component.field",
     [](Options& o, const char* v) { return (o.traces.push_back(v), std::string()); }},
    {"--call", "PATH:Component.Operation",
     [](Options& o, const char* v) { return (o.calls.push_back(v), std::string()); }},
    {"--ads", "an outcome",
     [](Options& o, const char* v) {
       // Only checks the name; config is dropped. Session::setUp looks the name up again once
       // there is an advert system to configure, and a replay that names its own outcome replaces
       // this one.
       eng::platform::HouseAdConfig config;
       if (!eng::platform::houseAdConfigFor(v, config))
         return std::string("ok, fail-load, fail-show or close-early");
       o.ads = v;
       return std::string();
     }},
};

}  // namespace

// A number means stop now with that exit code; nullopt means all arguments were taken and the game
// can run. Since arguments are handled in order, --help after an unknown option is not reached.
std::optional<int> parseOptions(int argc, char** argv, Options& o) {
  eng::platform::CommandLine args(argc, argv, "tumbix");
  while (const char* arg = args.next()) {
    const std::string a = arg;
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (a == "--version") {
      std::printf("tumbix %s\n", TUMBIX_VERSION);
      return 0;
    }
    const Option* option = nullptr;
    for (const Option& candidate : kOptions)
      if (a == candidate.name) option = &candidate;
    if (!option) return args.fail("unknown option " + a + " (see --help)");
    const char* v = "";
    // Only rows with a value text consume the next argument; a switch passes its setter the empty
    // string.
    if (option->value && !(v = args.value(option->value))) return 2;
    const std::string expected = option->set(o, v);
    // Empty text is shown as a pair of quotes, as in: --data-dir "": expected a folder, not empty
    // text.
    if (!expected.empty()) return args.fail(a + " " + (*v ? v : "\"\"") + ": expected " + expected);
  }
  return std::nullopt;
}

}  // namespace tumbix
