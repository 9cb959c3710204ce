// tumbix_soak: the whole game headless under random, seeded input, checked after every frame.
//   tumbix_soak [--frames N] [--seed S] [--data-dir DIR] [--content-dir DIR] [--save-every N]
//               [--progress N] [--report FILE]
// Prints the run's figures as one line of JSON; exits 1 when any check failed, 2 on a bad
// command line.
#include <climits>
#include <cstdio>
#include <fstream>
#include <string>

#include "engine/platform/command_line.h"
#include "soak/driver.h"

int main(int argc, char** argv) {
  soak::Options opt;
  std::string reportFile;
  eng::platform::CommandLine args(argc, argv, "tumbix_soak");
  while (const char* option = args.next()) {
    const std::string a = option;
    const char* v = args.value();
    if (!v) return 2;
    long long n = 0;
    if (a == "--data-dir") {
      opt.dataDir = v;
    } else if (a == "--content-dir") {
      opt.contentDir = v;
    } else if (a == "--report") {
      reportFile = v;
    } else if (!eng::platform::parseWhole(v, 0, LLONG_MAX, n)) {
      return args.fail(a + " " + v + ": expected a whole number");
    } else if (a == "--frames") {
      opt.frames = n;
    } else if (a == "--seed") {
      opt.seed = static_cast<std::uint64_t>(n);
    } else if (a == "--save-every") {
      opt.saveEvery = static_cast<int>(n);
    } else if (a == "--progress") {
      opt.progressEvery = n;
    } else {
      return args.fail("unknown option " + a);
    }
  }
  bool ok = false;
  std::string line;
  {
    soak::Driver driver(opt);
    ok = driver.run();
    line = driver.report().dump();
  }
  std::printf("%s\n", line.c_str());
  if (!reportFile.empty()) std::ofstream(reportFile) << line << "\n";
  return ok ? 0 : 1;
}
