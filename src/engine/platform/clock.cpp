/*
 * Gives a world today's local date as eight digits, from the date it was given or else from the
 * system clock, read afresh on each call.
 */
#include "engine/platform/clock.h"

#include <ctime>
#include <memory>

namespace eng::platform {

Clock& Clock::of(World& world) {
  if (auto* c = world.system<Clock>()) return *c;
  return world.addSystem(std::make_unique<Clock>());
}

std::string Clock::localDate() const { return given_.empty() ? systemDate() : given_; }

bool Clock::setDate(std::string yyyymmdd) {
  if (!yyyymmdd.empty() && !isDate(yyyymmdd)) return false;
  given_ = std::move(yyyymmdd);
  return true;
}

std::string systemDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // A year past 9999 makes nine characters, which fit here but fail the length check, so the fixed
  // date is returned.
  char text[16] = "";
  // The browser's time zone on the web, the system's on the desktop.
  if (!localtime_r(&now, &local) || std::strftime(text, sizeof text, "%Y%m%d", &local) != 8)
    return "19700101";
  return text;
}

}  // namespace eng::platform
