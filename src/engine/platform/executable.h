#pragma once
#include <string>

namespace eng::platform {

// The folder holding the running program, symbolic links resolved; "" where the system cannot
// tell (the browser).
std::string executableDir();

}  // namespace eng::platform
