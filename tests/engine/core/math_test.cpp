/*
 * Checks the numeric helpers: smoothDamp for floats and vectors, color conversion between floats
 * and bytes, and small interpolation functions. smoothDamp changes the velocity passed to it, so a
 * caller must keep that variable from one step to the next.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/math.h"

using namespace eng;

TEST(Math, SmoothDampFollowsThePublishedPolynomial) {
  // One step by hand: T = 0.3, dt = 0.02, from 0 toward 10 at rest.
  float v = 0;
  const float r = smoothDamp(0.0f, 10.0f, v, 0.3f, 0.02f);
  // Here x is 0.1333 and e about 0.8753. The step ends near 0.0796 with a velocity near 7.78.
  const float omega = 2.0f / 0.3f, x = omega * 0.02f;
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = -10.0f, temp = (0 + omega * change) * 0.02f;
  EXPECT_FLOAT_EQ(v, (0 - omega * temp) * e);
  EXPECT_FLOAT_EQ(r, 10.0f + (change + temp) * e);
}

TEST(Math, SmoothDampNeverOvershootsAndStopsAtTheTarget) {
  float v = 50;  // moving fast toward the target
  // At this speed a step would cover about 50 * 0.02 = 1 unit with only 0.1 left, so the result is
  // held at the target and the velocity cleared.
  const float r = smoothDamp(9.9f, 10.0f, v, 0.3f, 0.02f);
  EXPECT_EQ(r, 10.0f);
  EXPECT_EQ(v, 0.0f);
  Vec3 vv{0, 0, 0};
  // A zero smoothing time is raised to 0.0001: one step lands within a hair of the target.
  const Vec3 p = smoothDamp(Vec3{0, 0, 5}, Vec3{1, 2, 5}, vv, 0, 0.02f);
  EXPECT_NEAR(p.x, 1, 1e-3);
  EXPECT_NEAR(p.y, 2, 1e-3);
  // Already at its target and at rest, this axis must stay exact.
  EXPECT_EQ(p.z, 5);
}

TEST(Math, SmoothDampConvergesOverManySteps) {
  Vec3 pos{0, 0, -10}, vel{};
  for (int i = 0; i < 500; ++i) pos = smoothDamp(pos, Vec3{3, -2, -10}, vel, 0.3f, 0.02f);
  EXPECT_NEAR(pos.x, 3, 1e-4);
  EXPECT_NEAR(pos.y, -2, 1e-4);
  EXPECT_EQ(pos.z, -10);
}

TEST(Math, ByteColorConversionsRoundHalfToEvenAndTruncateInterpolation) {
  struct Case {
    float in;
    int out;
  } cases[] = {
      {0.5f / 255.0f, 0}, {1.5f / 255.0f, 2}, {2.5f / 255.0f, 2},     {-1.0f, 0},
      {2.0f, 255},        {1.0f, 255},        {127.5f / 255.0f, 128}, {128.5f / 255.0f, 128}};
  for (auto& c : cases) {
    // Ties tell the rounding apart: half up would turn 0.5, 2.5 and 128.5 into 1, 3 and 129.
    // Values outside 0 to 1 are clamped.
    EXPECT_EQ(toByteColor(Color{c.in, 0, 0, 0}).r, c.out) << c.in;
  }
  EXPECT_FLOAT_EQ(toColor(ByteColor{255, 0, 51, 102}).b, 0.2f);
  // 200 + (255 - 200) * 0.14 = 207.7 -> 207; alpha 255 + (0 - 255) * 0.14 = 219.3 -> 219.
  const ByteColor m = lerpBytes(ByteColor{200, 10, 0, 255}, ByteColor{255, 255, 255, 0}, 0.14f);
  EXPECT_EQ(m.r, 207);
  EXPECT_EQ(m.g, 44);  // 10 + 245 * 0.14 = 44.3
  EXPECT_EQ(m.a, 219);
  // The factor is clamped to 1; 255 * 7 would not fit a byte.
  EXPECT_EQ(lerpBytes(ByteColor{0, 0, 0, 0}, ByteColor{255, 255, 255, 255}, 7.0f).r, 255);
}

TEST(Math, SmallHelpers) {
  // The factor is 0.02 * 10 = 0.2, a fifth of the way to 10.
  EXPECT_FLOAT_EQ(approach(0.0f, 10.0f, 0.02f, 10.0f), 2.0f);
  EXPECT_FLOAT_EQ(approach(0.0f, 10.0f, 1.0f, 10.0f), 10.0f);  // factor clamped to 1
  EXPECT_EQ(moveTowards(0, 5, 2), 2);
  EXPECT_EQ(moveTowards(4, 5, 2), 5);
  EXPECT_EQ(moveTowards(0, -5, 2), -2);
  EXPECT_FLOAT_EQ(pingPong(0.25f), 0.25f);
  // The value rises from 0 to 1 and falls back over a period of 2, so 1.5 is halfway down.
  EXPECT_FLOAT_EQ(pingPong(1.5f), 0.5f);
  EXPECT_FLOAT_EQ(pingPong(2.0f), 0.0f);
  EXPECT_FLOAT_EQ(pingPong(3.0f), 1.0f);
  EXPECT_FLOAT_EQ(pingPong(-0.5f), 0.5f);
  EXPECT_FLOAT_EQ(lerp(2.0f, 4.0f, 1.5f), 4.0f);
  EXPECT_FLOAT_EQ(lerp(2.0f, 4.0f, -1.0f), 2.0f);
}
