/*
 * Checks that equal seeds give equal sequences, that float ranges stay within both ends, and that
 * integer ranges reach each value but the upper end.
 */
#include <gtest/gtest.h>

#include "engine/core/random.h"

TEST(Random, SameSeedSameSequenceAndRangesHold) {
  eng::Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    const float fa = a.range(0.8f, 1.2f);
    EXPECT_EQ(fa, b.range(0.8f, 1.2f));
    EXPECT_GE(fa, 0.8f);
    EXPECT_LE(fa, 1.2f);
    differs |= fa != c.range(0.8f, 1.2f);
    const int ia = a.range(0, 3);
    EXPECT_EQ(ia, b.range(0, 3));
    c.range(0, 3);
    EXPECT_GE(ia, 0);
    EXPECT_LT(ia, 3);
  }
  EXPECT_TRUE(differs);
  // An empty range gives its lower end.
  EXPECT_EQ(a.range(5, 5), 5);
}

TEST(Random, IntegerRangeReachesEveryValue) {
  eng::Random r(7);
  int seen[4] = {};
  for (int i = 0; i < 400; ++i) ++seen[r.range(0, 4)];
  // Each value is expected about 100 times.
  for (int s : seen) EXPECT_GT(s, 50);
}
