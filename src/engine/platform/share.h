#pragma once
#include <string>

namespace eng::platform {

// Hands the text to the platform's share sheet; on the desktop it goes to the clipboard and a
// "Copied" notice shows. The text is never passed to a shell.
void share(const std::string& text);
// The last text shared (tests, the headless summary).
const std::string& lastShared();

}  // namespace eng::platform
