/*
 * Reads option values and whole numbers from a command line, reporting a missing value on stderr.
 */
#include "engine/platform/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace eng::platform {

const char* CommandLine::value(const char* what) {
  if (i_ + 1 < argc_) return argv_[++i_];
  fail(std::string(argv_[i_]) + " needs " + what);
  return nullptr;
}

int CommandLine::fail(const std::string& message) const {
  std::fprintf(stderr, "%s: %s\n", program_.c_str(), message.c_str());
  return 2;
}

bool parseWhole(const char* s, long long lo, long long hi, long long& out) {
  char* end = nullptr;
  // strtoll reports overflow through errno but does not clear it on success, so an old ERANGE
  // would refuse a good number.
  errno = 0;
  out = std::strtoll(s, &end, 10);
  // An empty string also ends at '\0'; end != s refuses it. `out` is written even when the result
  // is false.
  return end && *end == '\0' && end != s && errno == 0 && out >= lo && out <= hi;
}

}  // namespace eng::platform
