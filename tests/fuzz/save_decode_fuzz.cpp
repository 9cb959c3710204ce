// libFuzzer target for the save file reader: no input may crash it, hang it or make it read
// outside the input, a rejection always has a reason, and whatever it accepts encodes and decodes
// back to the same values.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/progress/save_codec.h"

namespace {

bool sameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool same(const game::PlayerData& a, const game::PlayerData& b) {
  return a.lastCheckDate == b.lastCheckDate && a.diamonds == b.diamonds &&
         sameFloat(a.musicVol, b.musicVol) && sameFloat(a.sfxVol, b.sfxVol) &&
         a.curDate == b.curDate && a.dailyStreak == b.dailyStreak;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace codec = game::save_codec;
  std::string why;
  const auto decoded = codec::decode({data, size}, &why);
  if (!decoded) {
    if (why.empty()) __builtin_trap();
    return 0;
  }
  std::vector<std::uint8_t> image(codec::encodedSize(*decoded));
  if (codec::encode(*decoded, image) != image.size()) __builtin_trap();
  const auto again = codec::decode(image);
  if (!again || !same(*again, *decoded)) __builtin_trap();
  return 0;
}
