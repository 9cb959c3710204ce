#pragma once
#include <string>
#include <string_view>

// Calendar dates of the proleptic Gregorian calendar, written "yyyyMMdd" where they are stored or
// typed (save data, --date, replays) and as that number where a field holds them.
namespace eng::date {

struct Ymd {
  int year = 1970, month = 1, day = 1;
  bool operator==(const Ymd&) const = default;
};

bool isLeapYear(int year);
// 28 to 31; 0 for a month outside 1..12.
int daysInMonth(int year, int month);

// Days since 1970-01-01. The fields need not name a real date: day 0 is the last of the month
// before, month 13 the January after, so numbers read from anywhere still give an answer.
long daysSinceEpoch(Ymd d);
Ymd fromDaysSinceEpoch(long days);

// Eight digits naming a real date of the years 1 to 9999.
bool isDate(std::string_view yyyymmdd);
// "yyyyMMdd" as the number its digits spell; 0 for anything but eight digits.
int number(std::string_view yyyymmdd);
// The digits of a yyyyMMdd number as fields, unchecked.
Ymd fromNumber(int yyyymmdd);
std::string format(Ymd d);

// The real date `days` after (or before) `yyyymmdd`; "" when that is not a real date.
std::string addDays(std::string_view yyyymmdd, long days);
// Whether `today` (a yyyyMMdd number) is the calendar day after `previous`; false when either
// is 0 or below.
bool isDayAfter(int today, int previous);

}  // namespace eng::date
