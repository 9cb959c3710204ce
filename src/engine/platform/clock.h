#pragma once
#include <string>

namespace eng::platform {

// Local date as "yyyyMMdd" from the system clock, unless overridden (--date, tests).
std::string localDate();
void setDateOverride(std::string yyyymmdd);  // "" returns to the system clock

}  // namespace eng::platform
