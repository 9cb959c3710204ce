/*
 * Works out where a world's data, cache and settings folders are, and makes the data folder with
 * its parents. A folder given by the caller wins, then an environment variable, then a place under
 * the home folder. Only the data path is kept once resolved; setData() marks it stale, so the next
 * data() call resolves and creates it again.
 */
#include "engine/platform/data_dir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/core/log.h"

namespace eng::platform {
namespace {

std::string homeDir() {
  // A HOME that is set but empty counts as unset.
  if (const char* h = std::getenv("HOME"); h && *h) return h;
#ifndef __EMSCRIPTEN__
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
#endif
  return ".";
}

bool isDir(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The XDG base-directory rule: the variable when it holds an absolute path, else the fallback
// under the home folder.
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
  // Starting at 1 skips a leading slash: "/a/b" makes "/a", then, with no slash left, the whole
  // path.
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string part = path.substr(0, end);
    // An existing folder may answer EACCES or EROFS rather than EEXIST.
    if (mkdir(part.c_str(), 0700) != 0) {
      // Saved first because the stat() in isDir() can overwrite errno.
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

Folders& Folders::of(World& world) {
  if (auto* f = world.system<Folders>()) return *f;
  return world.addSystem(std::make_unique<Folders>());
}

const std::string& Folders::data() {
  if (!dataReady_) {
#ifdef __EMSCRIPTEN__
    // The page's host mounts browser storage here.
    const std::string fallback = "/data";
#else
    const std::string fallback = xdgDir("XDG_DATA_HOME", ".local/share");
#endif
    data_ = givenData_.empty() ? fallback : givenData_;
    while (data_.size() > 1 && data_.back() == '/') data_.pop_back();
    std::string error;
    if (!makeDirs(data_, error)) log::error("data folder " + data_ + ": " + error);
    // Set even after a failure, so later calls return the same path without trying or logging
    // again.
    dataReady_ = true;
  }
  return data_;
}

void Folders::setData(std::string dir) {
  givenData_ = std::move(dir);
  dataReady_ = false;
}

std::string Folders::cache() {
  // Going through data() creates the data folder and drops trailing slashes: "/x/" gives
  // "/x/cache".
  if (!givenData_.empty()) return data() + "/cache";
  return xdgDir("XDG_CACHE_HOME", ".cache");
}

std::string Folders::config() const {
  return givenConfig_.empty() ? xdgDir("XDG_CONFIG_HOME", ".config") : givenConfig_;
}

void Folders::setConfig(std::string dir) { givenConfig_ = std::move(dir); }

}  // namespace eng::platform
