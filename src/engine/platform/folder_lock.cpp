#include "engine/platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace eng::platform {

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool FolderLock::take(const std::string& folder, std::string& why) {
#ifdef __EMSCRIPTEN__
  (void)folder;
  (void)why;
  return true;  // one page owns the browser's storage (the store locks it exclusively)
#else
  if (fd_ >= 0 && folder_ == folder) return true;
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
  if (fd_ >= 0) ::close(fd_);  // the lock of a folder no longer played in
  fd_ = fd;
  folder_ = folder;
  return true;
#endif
}

}  // namespace eng::platform
