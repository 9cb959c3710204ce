#include "engine/platform/clock.h"

#include <ctime>

namespace eng::platform {
namespace {
std::string& dateOverride() {
  static std::string d;
  return d;
}
}  // namespace

bool isDate(const std::string& s) {
  if (s.size() != 8) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  const int year = std::stoi(s.substr(0, 4)), month = std::stoi(s.substr(4, 2)),
            day = std::stoi(s.substr(6, 2));
  if (year < 1 || month < 1 || month > 12 || day < 1) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int days[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return day <= days[month - 1];
}

std::string localDate() {
  if (!dateOverride().empty()) return dateOverride();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char text[16] = "";
  // The browser's time zone on the web, the system's on the desktop.
  if (!localtime_r(&now, &local) || std::strftime(text, sizeof text, "%Y%m%d", &local) != 8)
    return "19700101";
  return text;
}

bool setDateOverride(std::string yyyymmdd) {
  if (!yyyymmdd.empty() && !isDate(yyyymmdd)) return false;
  dateOverride() = std::move(yyyymmdd);
  return true;
}

}  // namespace eng::platform
