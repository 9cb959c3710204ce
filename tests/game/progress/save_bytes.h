#pragma once
// Builds save file images byte by byte, independently of the codec, for the save tests.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "game/progress/player_data.h"

namespace save_test {

using Bytes = std::vector<std::uint8_t>;

struct Builder {
  Bytes b;

  Builder& u8(std::uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Builder& i32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(u >> (8 * i)));
    return *this;
  }
  Builder& f32(float v) {
    std::int32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return i32(bits);
  }
  Builder& lps(std::string_view s) {
    std::size_t n = s.size();
    for (; n >= 0x80; n >>= 7) u8(static_cast<std::uint8_t>(n | 0x80));
    u8(static_cast<std::uint8_t>(n));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  Builder& string(std::int32_t id, std::string_view s) { return u8(0x06).i32(id).lps(s); }
  Builder& null() { return u8(0x0A); }
  Builder& ref(std::int32_t id) { return u8(0x09).i32(id); }
  Builder& end() { return u8(0x0B); }
};

inline constexpr std::string_view kGameLibrary =
    "Tumbix.Gameplay, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// Header, library and class record up to the first member value (195 bytes with the game's
// library name).
inline Builder prelude(std::string_view library = kGameLibrary) {
  Builder w;
  w.u8(0x00).i32(1).i32(-1).i32(1).i32(0);
  w.u8(0x0C).i32(2).lps(library);
  w.u8(0x05).i32(1).lps("SaveData+PlayerData").i32(6);
  for (auto name : {"lastCheckDate", "diamonds", "musicVol", "sfxVol", "curDate", "dailyStreak"})
    w.lps(name);
  for (std::uint8_t t : {1, 0, 0, 0, 1, 0}) w.u8(t);
  for (std::uint8_t t : {8, 11, 11, 8}) w.u8(t);
  w.i32(2);
  return w;
}

inline Bytes fromHex(std::string_view hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

inline std::uint32_t bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

inline float fromBits(std::uint32_t u) {
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

// The six values with floats as bits, so that NaN and -0 compare exactly and print readably.
inline auto values(const game::PlayerData& d) {
  return std::make_tuple(d.lastCheckDate, d.diamonds, bits(d.musicVol), bits(d.sfxVol), d.curDate,
                         d.dailyStreak);
}

}  // namespace save_test
