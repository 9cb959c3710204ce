#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace eng::log {

enum class Level { Info, Error };

struct Line {
  Level level;
  std::string text;
};

void info(std::string_view text);
void error(std::string_view text);

// Lines written since the last clear, for tests and the headless summary.
const std::vector<Line>& recent();
void clearRecent();
// Whether lines are also printed to stderr (on by default).
void setEcho(bool echo);

}  // namespace eng::log
