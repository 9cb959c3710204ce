#pragma once
#include <string>

namespace eng::platform {

// Hands the text to the platform's share sheet: on the desktop it goes to the clipboard (when a
// video subsystem is up; otherwise it is only remembered), in the browser to its clipboard, and a
// "Copied" notice is posted (notices.h). The text is never passed to a shell.
void share(const std::string& text);
// The page's address without its query ("https://host/path/tumbix.html") in the browser, so a
// link can carry what to open; "" on the desktop.
std::string pageAddress();
// The last text shared (tests, the headless summary).
const std::string& lastShared();

}  // namespace eng::platform
