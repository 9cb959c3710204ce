/*
 * Converts dates between yyyyMMdd text, the number its digits spell, separate fields and a count
 * of days from 1970-01-01. Arithmetic and the next-day test go through the day count, so month and
 * year ends need no special cases. No state is kept, and addDays tests its text with isDate before
 * converting, since the conversions take fields unchecked.
 */
#include "engine/core/date.h"

#include <cstdio>

namespace eng::date {

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// Counted in 400-year eras from 0000-03-01, so the leap day ends each era's year.
long daysSinceEpoch(Ymd d) {
  const long y = d.year - (d.month <= 2);
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  // With March as month 0, January is month 10 and starts at day 1532 / 5 = 306.
  const long doy = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

Ymd fromDaysSinceEpoch(long days) {
  const long z = days + 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  // Leap days come out before the division by 365: the era's last day, 146096, becomes 145999 and
  // gives year 399, not 400.
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (month <= 2)), month, day};
}

int number(std::string_view s) {
  if (s.size() != 8) return 0;
  int n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

Ymd fromNumber(int n) { return {n / 10000, n / 100 % 100, n % 100}; }

bool isDate(std::string_view s) {
  const int n = number(s);
  const Ymd d = fromNumber(n);
  // A month outside 1..12 has 0 days, so no day passes.
  return n > 0 && d.year >= 1 && d.day >= 1 && d.day <= daysInMonth(d.year, d.month);
}

std::string format(Ymd d) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d", d.year, d.month, d.day);
  return text;
}

std::string addDays(std::string_view yyyymmdd, long days) {
  if (!isDate(yyyymmdd)) return "";
  const Ymd d = fromDaysSinceEpoch(daysSinceEpoch(fromNumber(number(yyyymmdd))) + days);
  return d.year >= 1 && d.year <= 9999 ? format(d) : "";
}

bool isDayAfter(int today, int previous) {
  if (today <= 0 || previous <= 0) return false;
  // Day counts make 20240301 follow 20240229.
  return daysSinceEpoch(fromNumber(today)) == daysSinceEpoch(fromNumber(previous)) + 1;
}

}  // namespace eng::date
