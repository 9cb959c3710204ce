#pragma once
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng::log {

enum class Level { Info, Error };

struct Line {
  Level level;
  std::string text;
};

// Written to stderr ("error: " before an error) and to every capture installed.
void info(std::string_view text);
void error(std::string_view text);

// Keeps the lines written, from any thread, while it lives: main makes one where it wants the
// lines or the quiet, and a test makes its own, so no test clears another's. Captures nest; the
// newest one says whether lines still go to stderr. Destroyed in the reverse order of making.
class Capture {
 public:
  enum class Echo { Off, On };
  explicit Capture(Echo echo = Echo::Off);
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  // The newest 1000 lines written since it was made or last taken.
  std::vector<Line> lines() const;
  std::vector<Line> take();

 private:
  friend void write(Level level, std::string_view text);
  void keep(Level level, std::string_view text);

  Echo echo_;
  Capture* outer_;
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
};

}  // namespace eng::log
