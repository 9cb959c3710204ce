/*
 * Checks eng::date across the three forms a date takes: a Ymd of year, month and day, a text of
 * eight digits, and those digits read as one int. Day counts from 1970-01-01 are checked against a
 * calendar walked day by day, and addDays and isDayAfter against month, year and leap-day borders.
 * Bad input gives a quiet result instead of an error: false, 0 or an empty text.
 */
#include "engine/core/date.h"

#include <gtest/gtest.h>

using namespace eng::date;

namespace {

TEST(Date, MonthLengthsFollowTheLeapYearRule) {
  EXPECT_TRUE(isLeapYear(2024));
  EXPECT_TRUE(isLeapYear(2000));   // every 400 years
  EXPECT_FALSE(isLeapYear(1900));  // but not every 100
  EXPECT_FALSE(isLeapYear(2100));
  EXPECT_FALSE(isLeapYear(2026));
  EXPECT_EQ(daysInMonth(2024, 2), 29);
  EXPECT_EQ(daysInMonth(2100, 2), 28);
  EXPECT_EQ(daysInMonth(2026, 4), 30);
  EXPECT_EQ(daysInMonth(2026, 12), 31);
  // A month outside 1 to 12 has 0 days, so no day number from 1 up can fit it.
  EXPECT_EQ(daysInMonth(2026, 0), 0);
  EXPECT_EQ(daysInMonth(2026, 13), 0);
}

TEST(Date, DayCountsRoundTripAndFollowOneAnother) {
  EXPECT_EQ(daysSinceEpoch({1970, 1, 1}), 0);
  EXPECT_EQ(daysSinceEpoch({1969, 12, 31}), -1);
  EXPECT_EQ(daysSinceEpoch({2000, 3, 1}), 11017);
  EXPECT_EQ(fromDaysSinceEpoch(-719162), (Ymd{1, 1, 1}));
  // Every day from 1600 to 2400: the next count is the next calendar day.
  Ymd d{1600, 1, 1};
  // The count goes up by one while d is moved on through daysInMonth alone, so the two ways of
  // counting check each other. The asserts stop at the first day that differs.
  for (long n = daysSinceEpoch(d); d.year < 2400; ++n) {
    ASSERT_EQ(fromDaysSinceEpoch(n), d) << n;
    ASSERT_EQ(daysSinceEpoch(d), n);
    // At 1600-12-31 the day becomes 32, past 31, so the year goes up by one, the month becomes 12
    // % 12 + 1 = 1 and the day 1.
    if (++d.day > daysInMonth(d.year, d.month)) d = {d.year + (d.month == 12), d.month % 12 + 1, 1};
  }
}

TEST(Date, OnlyEightDigitsOfARealDateAreADate) {
  // Several of these have the right length, so counting characters is not enough: month 13, day 0,
  // days past the month's end, year 0, and signs, blanks or letters among the digits.
  for (const char* bad :
       {"", "2025011", "202501011", "2025-1-1", "20251301", "20251200", "20250132", "20250431",
        "20250229", "21000229", "00000101", "00000000", "2025010a", " 2025010", "-2025010"})
    EXPECT_FALSE(isDate(bad)) << bad;
  for (const char* good :
       {"20000229", "20240229", "20241231", "19991101", "20250430", "00010101", "99991231"})
    EXPECT_TRUE(isDate(good)) << good;
}

TEST(Date, NumbersAndTextsConvert) {
  EXPECT_EQ(number("20261224"), 20261224);
  EXPECT_EQ(number("20261399"), 20261399);  // digits, not a calendar check
  EXPECT_EQ(number("2026122"), 0);
  EXPECT_EQ(number("2026122x"), 0);
  EXPECT_EQ(fromNumber(20261224), (Ymd{2026, 12, 24}));
  // Zeros fill the year to four digits and month and day to two, so the text always has eight.
  EXPECT_EQ(format({2026, 1, 5}), "20260105");
  EXPECT_EQ(format({1, 1, 1}), "00010101");
}

TEST(Date, AddingDaysCrossesMonthAndYearEnds) {
  struct Case {
    const char* from;
    long days;
    const char* to;
  } cases[] = {
      {"20261224", 1, "20261225"},  {"20260131", 1, "20260201"},   {"20261231", 1, "20270101"},
      {"20240228", 1, "20240229"},  {"20240229", 1, "20240301"},   {"20250228", 1, "20250301"},
      {"21000228", 1, "21000301"},  {"20000228", 1, "20000229"},   {"20260301", -1, "20260228"},
      {"20240301", -1, "20240229"}, {"20270101", -1, "20261231"},  {"20260101", 40, "20260210"},
      {"20260115", 0, "20260115"},  {"20240229", 365, "20250228"}, {"20260101", 3652, "20360101"},
      {"99991231", 1, ""},          {"00010101", -1, ""},          {"20250229", 1, ""},
      {"garbage", 1, ""},
  };
  // 2026-01-01 plus 3652 days is ten years of 365 days and the leap days of 2028 and 2032. An
  // unreal start, or a result outside years 1 to 9999, gives an empty text.
  for (const Case& c : cases) EXPECT_EQ(addDays(c.from, c.days), c.to) << c.from << " + " << c.days;
}

TEST(Date, DayAfterFollowsTheCalendar) {
  EXPECT_TRUE(isDayAfter(20261224, 20261223));
  // As plain numbers these two differ by 8870, so neighbouring days cannot be told by subtracting.
  EXPECT_TRUE(isDayAfter(20270101, 20261231));
  EXPECT_TRUE(isDayAfter(20000301, 20000229));  // 2000 is a leap year
  EXPECT_TRUE(isDayAfter(19000301, 19000228));  // 1900 is not
  EXPECT_TRUE(isDayAfter(20260301, 20260228));
  EXPECT_FALSE(isDayAfter(20240301, 20240228));  // 2024-02-29 lies between
  EXPECT_FALSE(isDayAfter(20261223, 20261224));
  EXPECT_FALSE(isDayAfter(20261223, 20261223));
  EXPECT_FALSE(isDayAfter(20261224, 0));
  EXPECT_FALSE(isDayAfter(0, 20261223));
}

}  // namespace
