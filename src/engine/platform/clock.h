#pragma once
#include <string>

#include "engine/core/date.h"

namespace eng::platform {

// Local date as "yyyyMMdd" from the system clock, unless overridden (--date, tests).
std::string localDate();
// "" returns to the system clock. Anything but a real calendar date as eight digits is refused:
// false, and the date source stays as it was.
bool setDateOverride(std::string yyyymmdd);
using date::isDate;

}  // namespace eng::platform
