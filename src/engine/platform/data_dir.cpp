#include "engine/platform/data_dir.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/core/log.h"

namespace eng::platform {
namespace {

struct Dirs {
  std::string dataOverride, configOverride;
  std::string data;  // resolved and created
  bool dataReady = false;
  std::function<void()> written;
};
Dirs& dirs() {
  static Dirs d;
  return d;
}

std::string homeDir() {
  if (const char* h = std::getenv("HOME"); h && *h) return h;
#ifndef __EMSCRIPTEN__
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
#endif
  return ".";
}

// The XDG base-directory rule: the variable when it holds an absolute path, else the fallback
// under the home folder.
bool isDir(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string xdgDir(const char* variable, const char* fallbackUnderHome) {
  if (const char* v = std::getenv(variable); v && v[0] == '/') return std::string(v) + "/tumbix";
  return homeDir() + "/" + fallbackUnderHome + "/tumbix";
}

}  // namespace

bool makeDirs(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "empty folder name";
    return false;
  }
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string part = path.substr(0, end);
    // An existing folder may answer EACCES or EROFS rather than EEXIST.
    if (mkdir(part.c_str(), 0700) != 0) {
      const int err = errno;
      if (!isDir(part)) {
        error = err == EEXIST ? part + " exists and is not a folder"
                              : "cannot create folder " + part + ": " + std::strerror(err);
        return false;
      }
    }
    if (end == std::string::npos) return true;
  }
}

const std::string& dataDir() {
  Dirs& d = dirs();
  if (!d.dataReady) {
#ifdef __EMSCRIPTEN__
    // The page's host mounts browser storage here.
    const std::string fallback = "/data";
#else
    const std::string fallback = xdgDir("XDG_DATA_HOME", ".local/share");
#endif
    d.data = d.dataOverride.empty() ? fallback : d.dataOverride;
    while (d.data.size() > 1 && d.data.back() == '/') d.data.pop_back();
    std::string error;
    if (!makeDirs(d.data, error)) log::error("data folder " + d.data + ": " + error);
    d.dataReady = true;
  }
  return d.data;
}

void setDataDir(std::string dir) {
  dirs().dataOverride = std::move(dir);
  dirs().dataReady = false;
}

std::string cacheDir() {
  const std::string& given = dirs().dataOverride;
  if (!given.empty()) return dataDir() + "/cache";
  return xdgDir("XDG_CACHE_HOME", ".cache");
}

bool lockDataDir(std::string& why) {
#ifdef __EMSCRIPTEN__
  (void)why;
  return true;  // one page owns the browser's storage (the store locks it exclusively)
#else
  static std::string lockedFolder;
  static int lockFd = -1;
  const std::string& folder = dataDir();
  if (lockFd >= 0 && lockedFolder == folder) return true;
  const std::string path = folder + "/tumbix.lock";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return true;  // nothing can be written here, so nothing can be lost either
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    if (err != EWOULDBLOCK) return true;
    why = "another copy of the game is running with the data folder " + folder + " (it holds " +
          path +
          "); two copies would overwrite each other's progress. Close the other copy, or give "
          "this one another folder with --data-dir.";
    return false;
  }
  if (lockFd >= 0) ::close(lockFd);  // the lock of a folder this process no longer uses
  lockFd = fd;
  lockedFolder = folder;
  return true;
#endif
}

std::string configDir() {
  const Dirs& d = dirs();
  return d.configOverride.empty() ? xdgDir("XDG_CONFIG_HOME", ".config") : d.configOverride;
}

void setConfigDir(std::string dir) { dirs().configOverride = std::move(dir); }

void setDataWrittenHook(std::function<void()> hook) { dirs().written = std::move(hook); }

void dataWritten() {
  if (dirs().written) dirs().written();
}

}  // namespace eng::platform
