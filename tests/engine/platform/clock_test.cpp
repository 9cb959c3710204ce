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

TEST(Clock, LocalDateIsTheSystemsDayUnlessOverridden) {
  const std::string before = today();
  const std::string date = localDate();
  EXPECT_TRUE(date == before || date == today()) << date;  // midnight may pass meanwhile
  EXPECT_TRUE(isDate(date)) << date;

  EXPECT_TRUE(setDateOverride("20240229"));
  EXPECT_EQ(localDate(), "20240229");
  EXPECT_TRUE(setDateOverride(""));
  EXPECT_TRUE(isDate(localDate()));
  EXPECT_NE(localDate(), "20240229");
}

TEST(Clock, OnlyRealDatesOverride) {
  ASSERT_TRUE(setDateOverride("20250101"));
  for (const char* bad : {"2025011", "202501011", "2025-1-1", "20251301", "20250132", "20250229",
                          "21000229", "00000101", "2025010a", " 2025010"}) {
    EXPECT_FALSE(isDate(bad)) << bad;
    EXPECT_FALSE(setDateOverride(bad)) << bad;
    EXPECT_EQ(localDate(), "20250101") << bad;  // unchanged
  }
  for (const char* good : {"20000229", "20241231", "19991101", "20250430"})
    EXPECT_TRUE(isDate(good)) << good;
  setDateOverride("");
}

}  // namespace
