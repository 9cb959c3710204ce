#pragma once
// Value types and the smoothing helpers the game rules are written in.
#include <cmath>
#include <cstdint>

namespace eng {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3& operator+=(Vec3 o) { return *this = *this + o; }
  Vec3& operator-=(Vec3 o) { return *this = *this - o; }
  constexpr bool operator==(const Vec3&) const = default;
  constexpr Vec2 xy() const { return {x, y}; }
  float length() const { return std::sqrt(x * x + y * y + z * z); }
};

// An axis-aligned rectangle by its lower-left and upper-right corners.
struct Rect {
  Vec2 min, max;
  constexpr Vec2 size() const { return max - min; }
  constexpr Vec2 centre() const { return (min + max) * 0.5f; }
  constexpr bool operator==(const Rect&) const = default;
};

// How far something covers each edge of the screen (a banner, a notch), in pixels.
struct Insets {
  float left = 0, top = 0, right = 0, bottom = 0;
  constexpr bool operator==(const Insets&) const = default;
};

inline constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// Colour with float channels in 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
};

// Colour with 8-bit channels.
struct ByteColor {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr bool operator==(const ByteColor&) const = default;
};

inline constexpr float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline constexpr float clampf(float v, float lo, float hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}

// a + (b - a) * t with t clamped to 0..1.
inline constexpr float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) {
  t = clamp01(t);
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// value + (target - value) * clamp01(dt * rate), per component.
float approach(float value, float target, float dt, float rate);
Vec2 approach(Vec2 value, Vec2 target, float dt, float rate);
Vec3 approach(Vec3 value, Vec3 target, float dt, float rate);
Color approach(Color value, Color target, float dt, float rate);

// A step from value toward target by at most maxDelta, never past it.
float moveTowards(float value, float target, float maxDelta);
Vec3 moveTowards(Vec3 value, Vec3 target, float maxDelta);

// Triangle wave: 0 at t=0, 1 at t=1, 0 at t=2, repeating.
float pingPong(float t);

// Critically damped follow with smoothing time and a caller-kept velocity (no speed limit).
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt);

// Byte channel / 255.
Color toColor(ByteColor c);
// Clamp to 0..1, * 255, round half to even.
ByteColor toByteColor(Color c);
// Per channel a + (b - a) * clamp01(t), fraction dropped.
ByteColor lerpBytes(ByteColor a, ByteColor b, float t);

inline constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Row-major 3x3 rotation built from Euler angles in degrees (z, then x, then y applied).
struct Mat3 {
  float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  static Mat3 fromEuler(Vec3 degrees);
  Vec3 operator*(Vec3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
  Mat3 operator*(const Mat3& o) const;
  Mat3 transposed() const;
};

}  // namespace eng
