/*
 * Checks that a clock gives the system's local day as eight digits until a date is set on it, that
 * a set date belongs to one world, and that unreal dates are refused without changing it.
 */
#include "engine/platform/clock.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace eng::platform;

namespace {

std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  char s[16];
  std::strftime(s, sizeof s, "%Y%m%d", &t);
  return s;
}

TEST(Clock, LocalDateIsTheSystemsDayUnlessOneIsGiven) {
  eng::World world;
  Clock& clock = Clock::of(world);
  // The system's day is read on both sides of the call, so a change of day between them cannot
  // fail the test.
  const std::string before = today();
  const std::string date = clock.localDate();
  EXPECT_TRUE(date == before || date == today()) << date;  // midnight may pass meanwhile
  EXPECT_TRUE(isDate(date)) << date;

  EXPECT_TRUE(clock.setDate("20240229"));
  EXPECT_EQ(clock.localDate(), "20240229");
  EXPECT_EQ(&Clock::of(world), &clock);
  EXPECT_TRUE(clock.setDate(""));
  EXPECT_TRUE(isDate(clock.localDate()));
  EXPECT_NE(clock.localDate(), "20240229");
}

TEST(Clock, ADateGivenToOneWorldStaysInIt) {
  eng::World given, other;
  ASSERT_TRUE(Clock::of(given).setDate("20240229"));
  EXPECT_EQ(Clock::of(given).localDate(), "20240229");
  EXPECT_NE(Clock::of(other).localDate(), "20240229");
}

TEST(Clock, OnlyRealDatesAreTaken) {
  eng::World world;
  Clock& clock = Clock::of(world);
  ASSERT_TRUE(clock.setDate("20250101"));
  // Leap years decide some rows: 2025 has no 29 February, nor has 2100, which divides by 100 but
  // not by 400, while 2000 divides by 400 and has one.
  for (const char* bad : {"2025011", "202501011", "2025-1-1", "20251301", "20250132", "20250229",
                          "21000229", "00000101", "2025010a", " 2025010"}) {
    EXPECT_FALSE(isDate(bad)) << bad;
    EXPECT_FALSE(clock.setDate(bad)) << bad;
    EXPECT_EQ(clock.localDate(), "20250101") << bad;  // unchanged
  }
  for (const char* good : {"20000229", "20241231", "19991101", "20250430"})
    EXPECT_TRUE(isDate(good)) << good;
}

}  // namespace
