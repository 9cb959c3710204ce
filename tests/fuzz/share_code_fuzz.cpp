// libFuzzer target for the share code reader: no text may crash it, hang it or read outside it,
// a refusal always has a reason, and whatever it accepts is a plan the game can build that
// encodes and decodes back to the same plan.
#include <cstdint>
#include <string>
#include <string_view>

#include "game/making/share_code.h"

// An input starting with 0 is the bytes of a code behind a good check; any other is code text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace making = game::making;
  std::string why;
  std::string text(reinterpret_cast<const char*>(data), size);
  if (!text.empty() && text[0] == 0) text = making::shareCodeOfBytes(text.substr(1));
  const auto plan = making::decodeShareCode(text, why);
  if (!plan) {
    if (why.empty()) __builtin_trap();
    return 0;
  }
  if (!making::planProblem(*plan).empty()) __builtin_trap();
  const std::string code = making::encodeShareCode(*plan);
  if (code.size() > making::kMaxCodeLength) __builtin_trap();
  const auto again = making::decodeShareCode(code, why);
  if (!again || !(*again == *plan)) __builtin_trap();
  return 0;
}
