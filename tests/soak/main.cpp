// tumbix_soak: the whole game headless under random, seeded input, checked after every frame.
//   tumbix_soak [--frames N] [--seed S] [--data-dir DIR] [--content-dir DIR] [--save-every N]
//               [--progress N] [--report FILE]
// Prints the run's figures as one line of JSON; exits 1 when any check failed, 2 on a bad
// command line.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "soak/driver.h"

namespace {

bool whole(const char* s, long long& out) {
  char* end = nullptr;
  out = std::strtoll(s, &end, 10);
  return end != s && *end == '\0' && out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  soak::Options opt;
  std::string reportFile;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) {
      std::fprintf(stderr, "tumbix_soak: %s needs a value\n", a.c_str());
      return 2;
    }
    const char* v = argv[++i];
    long long n = 0;
    if (a == "--data-dir") {
      opt.dataDir = v;
    } else if (a == "--content-dir") {
      opt.contentDir = v;
    } else if (a == "--report") {
      reportFile = v;
    } else if (!whole(v, n)) {
      std::fprintf(stderr, "tumbix_soak: %s %s: expected a whole number\n", a.c_str(), v);
      return 2;
    } else if (a == "--frames") {
      opt.frames = n;
    } else if (a == "--seed") {
      opt.seed = static_cast<std::uint64_t>(n);
    } else if (a == "--save-every") {
      opt.saveEvery = static_cast<int>(n);
    } else if (a == "--progress") {
      opt.progressEvery = n;
    } else {
      std::fprintf(stderr, "tumbix_soak: unknown option %s\n", a.c_str());
      return 2;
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
