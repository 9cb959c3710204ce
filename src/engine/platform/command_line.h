#pragma once
#include <string>

namespace eng::platform {

// Walks a command line an option at a time; an option that takes a value takes the argument
// after it.
class CommandLine {
 public:
  // `program` starts each message ("tumbix_soak: --seed needs a value").
  CommandLine(int argc, char** argv, std::string program)
      : argc_(argc), argv_(argv), program_(std::move(program)) {}
  // The next option; nullptr once all are read.
  const char* next() { return ++i_ < argc_ ? argv_[i_] : nullptr; }
  // The argument after the current option, consumed; nullptr, after "PROGRAM: OPTION needs WHAT"
  // on stderr, when there is none.
  const char* value(const char* what = "a value");
  // "PROGRAM: message" on stderr; returns 2, the exit code of a bad command line.
  int fail(const std::string& message) const;

 private:
  int argc_;
  char** argv_;
  std::string program_;
  int i_ = 0;
};

// Whether all of `s` is a whole number in [lo, hi], one that fits a long long.
bool parseWhole(const char* s, long long lo, long long hi, long long& out);

}  // namespace eng::platform
