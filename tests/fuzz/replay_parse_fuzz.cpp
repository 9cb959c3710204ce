// libFuzzer target for the replay parser: no input may crash or hang it, a refusal always says
// why, and whatever it accepts is written back as text that parses to the same replay.
#include <cstdint>
#include <string>

#include "engine/input/replay.h"

namespace {
// A program's own header entry, so that path is explored too.
constexpr eng::ReplayNumberField kFields[] = {{"level", 0, 1000000}};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  eng::Replay r;
  std::string error;
  if (!eng::parseReplay(text, r, error, kFields)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  const std::string written = eng::formatReplay(r);
  eng::Replay again;
  if (!eng::parseReplay(written, again, error, kFields)) __builtin_trap();
  if (eng::formatReplay(again) != written) __builtin_trap();
  return 0;
}
