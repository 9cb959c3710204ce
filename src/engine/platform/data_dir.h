#pragma once
#include <string>

namespace eng::platform {

// The app's persistent data folder: --data-dir, else $XDG_DATA_HOME/tumbix, else
// ~/.local/share/tumbix. Created on first use.
const std::string& dataDir();
void setDataDir(std::string dir);

}  // namespace eng::platform
