#pragma once
#include <string>

#include "engine/core/date.h"
#include "engine/core/world.h"

namespace eng::platform {

// The calendar a world sees: the system's local date unless a date was given (--date, a
// replay's own date, tests). Each world has its own, so a date given to one never reaches
// another.
class Clock final : public System {
 public:
  static Clock& of(World& world);

  // Local date as "yyyyMMdd".
  std::string localDate() const;
  // "" returns to the system clock. Anything but a real calendar date as eight digits is
  // refused: false, and the date source stays as it was.
  bool setDate(std::string yyyymmdd);

 private:
  std::string given_;
};

// The system clock's local date as "yyyyMMdd".
std::string systemDate();
using date::isDate;

}  // namespace eng::platform
