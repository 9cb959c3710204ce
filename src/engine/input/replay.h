#pragma once
// A recorded run: what starts it (seed, scene, date, frame time, screen size, the program's own
// entries) and the input of each frame, kept as text (docs/replay-format.md).
#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace eng {

// What the run's summary must show at the end: `key op value`, op one of == != < <= > >=.
struct ReplayExpectation {
  std::string key, op, value;  // value is JSON text (a number, "text", true, false, null)
  bool operator==(const ReplayExpectation&) const = default;
};

// The input of one frame; frames without input are not stored.
struct ReplayFrame {
  long long frame = 0;         // 1 is the first frame
  std::optional<float> dt;     // this frame's time step, when not the replay's
  std::optional<Vec2> screen;  // screen size from this frame on
  std::optional<Vec2> axis;    // movement axis from this frame on
  std::vector<KeyEvent> keys;
  std::vector<PointerSample> pointers;
  bool empty() const { return !dt && !screen && !axis && keys.empty() && pointers.empty(); }
};

// A whole-number header entry the program adds to the format ("KEY N", N in min..max). The
// engine's own entries take precedence over one of the same key.
struct ReplayNumberField {
  const char* key;
  long long min, max;
};
using ReplayFields = std::span<const ReplayNumberField>;

struct Replay {
  unsigned long long seed = 1;
  std::string scene = "Menu";
  std::string date;  // yyyyMMdd, "" for the system clock
  std::string ads;   // what the house adverts do (ok, fail-load, ...), "" for the default
  float dt = 1.0f / 60.0f;
  Vec2 screen{1280, 720};
  long long frames = 0;  // how many frames the run lasts
  std::vector<ReplayExpectation> expectations;
  std::vector<ReplayFrame> input;  // increasing frame numbers
  // The program's own header entries, in the order they were given.
  std::vector<std::pair<std::string, long long>> numbers;

  // The value of a program's entry, when given.
  std::optional<long long> number(std::string_view key) const;

  // The recorded input of a frame, or null.
  const ReplayFrame* at(long long frame) const;
  // Feeds frame `frame`'s input into `in`; returns that frame's time step.
  float feed(long long frame, Input& in) const;
};

// Parses replay text, taking the program's `fields` beside the engine's own entries; false with
// `error` naming the line on any fault.
bool parseReplay(const std::string& text, Replay& out, std::string& error,
                 ReplayFields fields = {});
std::string formatReplay(const Replay& r);
bool loadReplay(const std::string& path, Replay& out, std::string& error, ReplayFields fields = {});
bool saveReplay(const std::string& path, const Replay& r, std::string& error);

// Builds a replay from what is fed to Input, frame by frame.
class ReplayRecorder {
 public:
  explicit ReplayRecorder(Replay header) : replay_(std::move(header)), axis_{0, 0} {
    screen_ = replay_.screen;
  }
  // Call after feeding and before World::frame, with the frame's time step.
  void capture(long long frame, const Input& in, float dt);
  const Replay& replay() const { return replay_; }

 private:
  Replay replay_;
  Vec2 axis_, screen_;
};

// Checks a run's summary (a JSON object) against the expectations; one line per failure.
std::vector<std::string> checkExpectations(const std::vector<ReplayExpectation>& expectations,
                                           const nlohmann::json& summary);

}  // namespace eng
