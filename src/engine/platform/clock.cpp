#include "engine/platform/clock.h"

#include <ctime>

namespace eng::platform {
namespace {
std::string& dateOverride() {
  static std::string d;
  return d;
}
}  // namespace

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
