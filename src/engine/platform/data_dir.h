#pragma once
#include <functional>
#include <string>

namespace eng::platform {

// The app's persistent data folder: --data-dir, else $XDG_DATA_HOME/tumbix (an absolute
// $XDG_DATA_HOME only), else ~/.local/share/tumbix; in the browser, /data. Created on first use,
// with its parents (mode 0700); a folder that cannot be made is reported once in the log.
const std::string& dataDir();
void setDataDir(std::string dir);  // "" returns to the XDG rules

// One game per data folder: takes an exclusive lock on "tumbix.lock" in it, held until the
// process ends (the system lets go of it even when the process is killed). False, with `why`
// set, only when another process holds it; a folder where no lock file can be made (read only)
// is not locked and the game runs on. Again for the same folder in this process: true.
bool lockDataDir(std::string& why);

// The folder for files the game can make again (sprites rasterised in earlier runs): "cache" in
// the data folder when one was given (--data-dir), else $XDG_CACHE_HOME/tumbix, else
// ~/.cache/tumbix. Not created.
std::string cacheDir();

// The settings folder: $XDG_CONFIG_HOME/tumbix, else ~/.config/tumbix. Not created.
std::string configDir();
void setConfigDir(std::string dir);  // "" returns to the XDG rules (tests)

// Writers call dataWritten() after each change that reached the data folder (and tell the
// world's Notices, which say when a change could not be kept); a host whose files need an
// explicit flush (the web's browser storage) sets the hook.
void setDataWrittenHook(std::function<void()> hook);
void dataWritten();

// Creates a folder and its missing parents; false with `error` set when it cannot.
bool makeDirs(const std::string& path, std::string& error);

}  // namespace eng::platform
