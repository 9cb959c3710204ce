/*
 * Steps values toward targets, converts and blends colours, and composes rotations. Nothing is
 * kept between calls: a follow over many frames feeds each result back in as the next current
 * value, and smoothDamp also needs the same velocity variable each time.
 */
#include "engine/core/math.h"

#include <algorithm>

namespace eng {

// The clamp stops a long frame from overshooting. The result depends on step size: at rate 10, one
// step of 0.1 s arrives, while two of 0.05 s cover three quarters.
float approach(float value, float target, float dt, float rate) {
  return value + (target - value) * clamp01(dt * rate);
}
Vec2 approach(Vec2 v, Vec2 t, float dt, float rate) {
  const float k = clamp01(dt * rate);
  return {v.x + (t.x - v.x) * k, v.y + (t.y - v.y) * k};
}
Vec3 approach(Vec3 v, Vec3 t, float dt, float rate) {
  const float k = clamp01(dt * rate);
  return {v.x + (t.x - v.x) * k, v.y + (t.y - v.y) * k, v.z + (t.z - v.z) * k};
}
Color approach(Color v, Color t, float dt, float rate) {
  const float k = clamp01(dt * rate);
  return {v.r + (t.r - v.r) * k, v.g + (t.g - v.g) * k, v.b + (t.b - v.b) * k,
          v.a + (t.a - v.a) * k};
}

float moveTowards(float value, float target, float maxDelta) {
  if (std::fabs(target - value) <= maxDelta) return target;
  return value + (target > value ? maxDelta : -maxDelta);
}

Vec3 moveTowards(Vec3 value, Vec3 target, float maxDelta) {
  const Vec3 d = target - value;
  const float len = d.length();
  // The zero test matters for a negative maxDelta, which would otherwise reach a division by zero.
  if (len <= maxDelta || len == 0) return target;
  return value + d * (maxDelta / len);
}

float pingPong(float t) {
  // Floor keeps negative times in range: t = -0.5 gives m = 1.5 and a result of 0.5.
  const float m = t - std::floor(t / 2.0f) * 2.0f;  // t mod 2, always >= 0
  return 1.0f - std::fabs(m - 1.0f);
}

namespace {
// Lets damp's overshoot test work on floats. It must stand above damp, because a float argument
// brings in no namespace to search later.
float dot(float a, float b) { return a * b; }

// A critically damped spring toward target, stopped at the target rather than past it.
template <class T>
T damp(T current, T target, T& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  // Approximates exp(-x) without calling it: smoothTime 0.5 and dt 0.25 give x = 1 and e of about
  // 0.368.
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const T change = current - target;
  const T temp = (velocity + change * omega) * dt;
  velocity = (velocity - temp * omega) * e;
  T result = target + (change + temp) * e;
  // A positive product means the step passed the target: from 0 toward 10, a result of 10.2 gives
  // 10 * 0.2. Clearing the velocity keeps the next call from carrying on past it.
  if (dot(target - current, result - target) > 0) {
    result = target;
    velocity = T{};
  }
  return result;
}
}  // namespace

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  return damp(current, target, velocity, smoothTime, dt);
}

Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt) {
  return damp(current, target, velocity, smoothTime, dt);
}

Color toColor(ByteColor c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

static std::uint8_t toByte(float v) {
  return static_cast<std::uint8_t>(
      std::nearbyint(clamp01(v) * 255.0f));  // FE_TONEAREST: half to even
}
ByteColor toByteColor(Color c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

static std::uint8_t lerpByte(std::uint8_t a, std::uint8_t b, float t) {
  // The subtraction is done in int, so a falling channel does not wrap: 200 to 100 at t = 0.255
  // gives 174.5, stored as 174.
  return static_cast<std::uint8_t>(static_cast<int>(a + (b - a) * t));
}
ByteColor lerpBytes(ByteColor a, ByteColor b, float t) {
  t = clamp01(t);
  return {lerpByte(a.r, b.r, t), lerpByte(a.g, b.g, t), lerpByte(a.b, b.b, t),
          lerpByte(a.a, b.a, t)};
}

Mat3 Mat3::fromEuler(Vec3 d) {
  const float cx = std::cos(d.x * kDegToRad), sx = std::sin(d.x * kDegToRad);
  const float cy = std::cos(d.y * kDegToRad), sy = std::sin(d.y * kDegToRad);
  const float cz = std::cos(d.z * kDegToRad), sz = std::sin(d.z * kDegToRad);
  // Each starts as the identity, so only the four entries of its turning plane are set.
  Mat3 rx, ry, rz;
  rx.m[1][1] = cx;
  rx.m[1][2] = -sx;
  rx.m[2][1] = sx;
  rx.m[2][2] = cx;
  ry.m[0][0] = cy;
  ry.m[0][2] = sy;
  ry.m[2][0] = -sy;
  ry.m[2][2] = cy;
  rz.m[0][0] = cz;
  rz.m[0][1] = -sz;
  rz.m[1][0] = sz;
  rz.m[1][1] = cz;
  return ry * rx * rz;  // z first, then x, then y
}

Mat3 Mat3::operator*(const Mat3& o) const {
  Mat3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
  return r;
}

// For a pure rotation this is also the inverse.
Mat3 Mat3::transposed() const {
  Mat3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = m[j][i];
  return r;
}

}  // namespace eng
