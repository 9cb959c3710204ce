// libFuzzer target for the share code reader: no text may crash it, hang it or read outside it,
// a refusal always has a reason, and whatever it accepts is a plan the game can build that
// encodes and decodes back to the same plan.
#include <cstdint>
#include <string>
#include <string_view>

#include "game/making/share_code.h"

namespace {

// A code of the bytes with a good check, so the fuzzer reaches the plan reader behind the CRC.
std::string codeOf(std::string bytes) {
  const std::uint32_t crc = game::making::crc32(bytes);
  for (int k = 0; k < 4; ++k) bytes += static_cast<char>((crc >> (8 * k)) & 0xff);
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out = "TBX1-";
  std::uint32_t acc = 0;
  int bits = 0;
  for (unsigned char b : bytes) {
    acc = (acc << 8) | b;
    for (bits += 8; bits >= 6;) out += digits[(acc >> (bits -= 6)) & 63];
  }
  if (bits) out += digits[(acc << (6 - bits)) & 63];
  return out;
}

}  // namespace

// An input starting with 0 is the bytes of a code behind a good check; any other is code text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace making = game::making;
  std::string why;
  std::string text(reinterpret_cast<const char*>(data), size);
  if (!text.empty() && text[0] == 0) text = codeOf(text.substr(1));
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
