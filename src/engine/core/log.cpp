#include "engine/core/log.h"

#include <cstdio>
#include <utility>

namespace eng::log {
namespace {
constexpr std::size_t kKeep = 1000;

// Where lines go besides stderr: the newest capture, which links to the ones before it. The
// only state the log holds; the captures themselves belong to whoever made them.
std::mutex g_chainMutex;
Capture* g_newest = nullptr;
}  // namespace

void write(Level level, std::string_view text) {
  const std::lock_guard lock(g_chainMutex);
  if (!g_newest || g_newest->echo_ == Capture::Echo::On)
    std::fprintf(stderr, "%s%.*s\n", level == Level::Error ? "error: " : "",
                 static_cast<int>(text.size()), text.data());
  for (Capture* c = g_newest; c; c = c->outer_) c->keep(level, text);
}

Capture::Capture(Echo echo) : echo_(echo) {
  const std::lock_guard lock(g_chainMutex);
  outer_ = g_newest;
  g_newest = this;
}

Capture::~Capture() {
  const std::lock_guard lock(g_chainMutex);
  // Out of order only by a fault in the caller; unlink wherever it is rather than leave a
  // dangling capture behind.
  for (Capture** c = &g_newest; *c; c = &(*c)->outer_)
    if (*c == this) {
      *c = outer_;
      break;
    }
}

void Capture::keep(Level level, std::string_view text) {
  const std::lock_guard lock(mutex_);
  if (lines_.size() >= kKeep) lines_.erase(lines_.begin());
  lines_.push_back({level, std::string(text)});
}

std::vector<Line> Capture::lines() const {
  const std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<Line> Capture::take() {
  const std::lock_guard lock(mutex_);
  return std::exchange(lines_, {});
}

void info(std::string_view text) { write(Level::Info, text); }
void error(std::string_view text) { write(Level::Error, text); }

}  // namespace eng::log
