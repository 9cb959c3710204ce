#include "engine/core/log.h"

#include <cstdio>

namespace eng::log {
namespace {
std::vector<Line> g_lines;
bool g_echo = true;
constexpr std::size_t kKeep = 1000;

void write(Level level, std::string_view text) {
  if (g_echo)
    std::fprintf(stderr, "%s%.*s\n", level == Level::Error ? "error: " : "",
                 static_cast<int>(text.size()), text.data());
  if (g_lines.size() >= kKeep) g_lines.erase(g_lines.begin());
  g_lines.push_back({level, std::string(text)});
}
}  // namespace

void info(std::string_view text) { write(Level::Info, text); }
void error(std::string_view text) { write(Level::Error, text); }
const std::vector<Line>& recent() { return g_lines; }
void clearRecent() { g_lines.clear(); }
void setEcho(bool echo) { g_echo = echo; }

}  // namespace eng::log
