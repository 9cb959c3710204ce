#include "engine/platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace eng::platform {
namespace {

std::string errorText(int err) {
  if (err == ELOOP) return "a symbolic link loop (or a link where none is allowed)";
  if (err == EISDIR) return "a folder, not a file";
  return std::strerror(err);
}

// What stands at a path that should hold a regular file.
std::string notAFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder where a file should be";
  if (S_ISFIFO(mode)) return "not a regular file (a FIFO)";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "not a regular file (a device)";
  if (S_ISSOCK(mode)) return "not a regular file (a socket)";
  return "not a regular file";
}

bool writeAll(int fd, const std::uint8_t* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w == 0) errno = EIO;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

bool syncFd(int fd) {
#ifdef __EMSCRIPTEN__
  (void)fd;
  return true;  // the browser's file system lives in memory until the host copies it out
#else
  int rc;
  do rc = ::fsync(fd);
  while (rc != 0 && errno == EINTR);
  return rc == 0;
#endif
}

// Syncs the folder that holds `path`. The name is copied on the stack: the save's writer thread
// runs this without touching the heap.
bool syncFolderOf(const std::string& path) {
#ifdef __EMSCRIPTEN__
  (void)path;
  return true;
#else
  char folder[4096];
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) {
    std::strcpy(folder, ".");
  } else {
    const std::size_t n = slash == 0 ? 1 : slash;
    if (n >= sizeof folder) return false;
    std::memcpy(folder, path.data(), n);
    folder[n] = '\0';
  }
  const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = syncFd(fd);
  ::close(fd);
  return ok;
#endif
}

}  // namespace

FileRead readRegularFile(const std::string& path, std::size_t maxSize,
                         std::vector<std::uint8_t>& out, std::string& why) {
  out.clear();
  // Non-blocking: opening a FIFO for reading would otherwise wait for a writer for ever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    // A folder on the way that is missing or is a file: no file stands there either.
    if (err == ENOENT || err == ENOTDIR) return FileRead::Missing;
    why = "cannot open: " + errorText(err);
    return FileRead::Failed;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = notAFile(st.st_mode);
    ::close(fd);
    return FileRead::Failed;
  }
  if (static_cast<std::uint64_t>(st.st_size) > maxSize) {
    why = "larger than " + std::to_string(maxSize) + " bytes";
    ::close(fd);
    return FileRead::Failed;
  }
  out.reserve(static_cast<std::size_t>(st.st_size));
  std::uint8_t chunk[4096];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = "cannot read: " + errorText(errno);
      ::close(fd);
      return FileRead::Failed;
    }
    if (n == 0) break;
    if (out.size() + static_cast<std::size_t>(n) > maxSize) {
      why = "larger than " + std::to_string(maxSize) + " bytes";
      ::close(fd);
      return FileRead::Failed;
    }
    out.insert(out.end(), chunk, chunk + n);
  }
  ::close(fd);
  return FileRead::Ok;
}

FileRead readTextFile(const std::string& path, std::size_t maxSize, std::string& out,
                      std::string& why) {
  std::vector<std::uint8_t> bytes;
  const FileRead r = readRegularFile(path, maxSize, bytes, why);
  out.assign(bytes.begin(), bytes.end());
  return r;
}

bool replaceFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string& why) {
  return replaceFile(path, path + ".tmp", bytes, why);
}

bool replaceFile(const std::string& path, const std::string& temp,
                 std::span<const std::uint8_t> bytes, std::string& why) {
  const int fd = ::open(temp.c_str(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = "create " + temp + ": " + errorText(errno);
    return false;
  }
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (!ok) why = temp + ": " + notAFile(st.st_mode);
  if (ok && !(ok = writeAll(fd, bytes.data(), bytes.size())))
    why = "write " + temp + ": " + errorText(errno);
  // The new contents reach the storage before the name points at them: a crash after the
  // rename can then not leave an empty file at the path.
  if (ok && !(ok = syncFd(fd))) why = "sync " + temp + ": " + errorText(errno);
  if (::close(fd) != 0 && ok) {
    ok = false;
    why = "close " + temp + ": " + errorText(errno);
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    why = "rename " + temp + ": " + errorText(errno);
  }
  if (!ok) {
    const int err = errno;
    if (S_ISREG(st.st_mode)) ::unlink(temp.c_str());
    errno = err;
    return false;
  }
  // The rename itself outlives a crash only once the folder is on the storage. The file is in
  // place either way, so a failed folder sync is not a failed write.
  syncFolderOf(path);
  return true;
}

bool writeInPlace(const std::string& path, std::span<const std::uint8_t> bytes) {
  // No fstat: the caller knows the length it wrote last, and a FIFO or device at the path
  // refuses the positioned write (ESPIPE) or the non-blocking open.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  ssize_t w;
  do w = ::pwrite(fd, bytes.data(), bytes.size(), 0);
  while (w < 0 && errno == EINTR);
  const bool ok = w == static_cast<ssize_t>(bytes.size());
  return ::close(fd) == 0 && ok;
}

bool syncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = syncFd(fd);
  ::close(fd);
  return ok;
}

bool moveFile(const std::string& from, const std::string& to, std::string& why) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    const int err = errno;
    why = errorText(err);
    errno = err;
    return false;
  }
  syncFolderOf(to);
  return true;
}

std::vector<std::string> filesIn(const std::string& folder, const std::string& suffix) {
  std::vector<std::string> out;
  DIR* d = ::opendir(folder.c_str());
  if (!d) return out;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.size() <= suffix.size() ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    struct stat st {};
    if (::lstat((folder + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
      out.push_back(name);
  }
  ::closedir(d);
  std::sort(out.begin(), out.end());
  return out;
}

bool removeFile(const std::string& path, std::string& why) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    why = path + ": no such file";
    return false;
  }
  if (::unlink(path.c_str()) != 0) {
    why = path + ": " + std::strerror(errno);
    return false;
  }
  syncFolderOf(path);
  return true;
}

bool pathTaken(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

std::string asideName(const std::string& path, const std::string& what) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char stamp[32] = "unknown-time";
  if (::localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = path + "." + what + "-" + stamp;
  std::string name = base;
  for (int i = 2; pathTaken(name) && i < 1000; ++i) name = base + "-" + std::to_string(i);
  return name;
}

std::string folderProblem(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    const int err = errno;
    if (err == ENOENT) return path + " does not exist";
    return path + ": " + errorText(err);
  }
  if (!S_ISDIR(st.st_mode)) return path + " is a file, not a folder";
  if (::access(path.c_str(), R_OK | X_OK) != 0) return path + ": " + errorText(errno);
  return "";
}

std::string unwritableFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return path + ": a folder where a file should be";
  } else if (errno == ELOOP) {
    return path + ": " + errorText(ELOOP);
  }
  const std::string folder = folderOf(path);
  if (const std::string why = folderProblem(folder); !why.empty()) return path + ": " + why;
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return path + ": cannot write in " + folder + ": " + errorText(errno);
  return "";
}

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace eng::platform
