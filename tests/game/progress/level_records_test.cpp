/*
 * Pins the key strings built from a level number: plain decimal without padding, from 0 up to the
 * largest 32-bit int, with the bonus key adding only a suffix.
 */
#include "game/progress/level_records.h"

#include <gtest/gtest.h>

namespace {

TEST(LevelRecords, KeysAreLevPlusDecimalNumberAndBonus) {
  struct Case {
    int level;
    const char* record;
    const char* bonus;
  };
  const Case cases[] = {
      {0, "lev0", "lev0bonus"},
      {7, "lev7", "lev7bonus"},
      {12, "lev12", "lev12bonus"},
      {100, "lev100", "lev100bonus"},
      {2147483647, "lev2147483647", "lev2147483647bonus"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(game::levelRecordKey(c.level), c.record);
    EXPECT_EQ(game::bonusRecordKey(c.level), c.bonus);
  }
}

}  // namespace
