/*
 * Turns floats and colours from JSON into engine values, and floats back into JSON, for the field
 * codecs. The parsers report bad input by returning false and leave the error message to the
 * calling codec. Colour text goes through one hex parser, whose bytes become a Color through
 * toColor, while colour arrays are read channel by channel. The output colour is assigned only
 * after the whole input has parsed.
 */
#include "engine/core/reflect.h"

#include <cmath>

namespace eng {
namespace detail {

std::string jsonTypeName(const nlohmann::json& j) { return j.type_name(); }

// JSON has no literal for non-finite numbers, so they travel as strings that readFloat turns back
// into the same values.
nlohmann::json floatJson(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  return v;
}

bool readFloat(const nlohmann::json& j, float& out) {
  if (j.is_number()) {
    out = j.get<float>();
    return true;
  }
  if (j.is_string()) {
    const auto& s = j.get_ref<const std::string&>();
    if (s == "NaN") return out = NAN, true;
    if (s == "Infinity") return out = INFINITY, true;
    if (s == "-Infinity") return out = -INFINITY, true;
  }
  return false;
}

}  // namespace detail

static int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

static bool parseHex(const std::string& s, ByteColor& out) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  std::uint8_t ch[4] = {0, 0, 0, 255};
  // Each step reads the two digits after i, so "#ff8000" runs i = 0, 2, 4 and "80" becomes 8 * 16
  // + 0 = 128. Without an alpha pair, ch[3] stays 255.
  for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
    const int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
    if (hi < 0 || lo < 0) return false;
    ch[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  out = {ch[0], ch[1], ch[2], ch[3]};
  return true;
}

bool parseColorJson(const nlohmann::json& j, Color& out) {
  if (j.is_string()) {
    ByteColor b;
    if (!parseHex(j.get<std::string>(), b)) return false;
    out = toColor(b);
    return true;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
  float c[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < j.size(); ++i)
    if (!detail::readFloat(j[i], c[i])) return false;
  // Array channels are not clamped, so values outside 0..1 pass through.
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

bool parseByteColorJson(const nlohmann::json& j, ByteColor& out) {
  if (j.is_string()) return parseHex(j.get<std::string>(), out);
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
  int c[4] = {255, 255, 255, 255};
  for (std::size_t i = 0; i < j.size(); ++i) {
    // A float such as 1.0 is refused here, even though it is whole.
    if (!j[i].is_number_integer()) return false;
    const long long x = j[i].is_number_unsigned() && j[i].get<unsigned long long>() > 255
                            ? 256  // any value this large is out of range, without wrapping
                            : j[i].get<long long>();
    if (x < 0 || x > 255) return false;
    c[i] = static_cast<int>(x);
  }
  out = {static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]),
         static_cast<std::uint8_t>(c[2]), static_cast<std::uint8_t>(c[3])};
  return true;
}

}  // namespace eng
