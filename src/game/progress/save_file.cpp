#include "game/progress/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/core/log.h"
#include "game/progress/save_codec.h"

namespace game {
namespace {

// A save is a few hundred bytes; anything far larger is not one, and is not read into memory.
constexpr std::size_t kMaxFileSize = 1 << 20;

std::string errorText(int err) { return std::strerror(err); }

// Reads the whole file into `out`; on failure `why` says why and `missing` whether it was absent.
bool readWhole(const std::string& path, std::vector<std::uint8_t>& out, std::string& why,
               bool& missing) {
  missing = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A folder on the way that is missing or is a file: no save file stands there either.
    missing = errno == ENOENT || errno == ENOTDIR;
    why = "cannot open: " + errorText(errno);
    return false;
  }
  out.clear();
  std::uint8_t chunk[4096];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = "cannot read: " + errorText(errno);
      ok = false;
      break;
    }
    if (n == 0) break;
    if (out.size() + static_cast<std::size_t>(n) > kMaxFileSize) {
      why = "larger than " + std::to_string(kMaxFileSize) + " bytes";
      ok = false;
      break;
    }
    out.insert(out.end(), chunk, chunk + n);
  }
  ::close(fd);
  return ok;
}

bool writeWhole(int fd, const std::uint8_t* p, std::size_t n) {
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

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// "<path>.unreadable-yyyyMMdd-HHmmss" in local time, with "-2", "-3"... when that name is taken.
std::string asideName(const std::string& path) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char stamp[32] = "unknown-time";
  if (::localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = path + ".unreadable-" + stamp;
  std::string name = base;
  for (int i = 2; exists(name) && i < 1000; ++i) name = base + "-" + std::to_string(i);
  return name;
}

}  // namespace

std::string saveFilePath(std::string_view dataFolder) {
  return std::string(dataFolder) + "/Tumbix.tbx";
}

SaveReadResult readSaveFile(const std::string& path, PlayerData& data) {
  std::vector<std::uint8_t> bytes;
  std::string why;
  bool missing = false;
  if (!readWhole(path, bytes, why, missing))
    return {missing ? SaveRead::Missing : SaveRead::Unreadable, missing ? "" : why};
  if (bytes.empty()) return {SaveRead::Unreadable, "empty file"};
  auto decoded = save_codec::decode(bytes, &why);
  if (!decoded) return {SaveRead::Unreadable, why};
  data = std::move(*decoded);
  return {SaveRead::Loaded, ""};
}

SaveFile::SaveFile(std::string_view dataFolder)
    : path_(saveFilePath(dataFolder)), tempPath_(path_ + ".tmp") {}

SaveReadResult SaveFile::read(PlayerData& data) {
  SaveReadResult result = readSaveFile(path_, data);
  keepBeforeWrite_ = result.outcome == SaveRead::Unreadable;
  unreadableReason_ = result.reason;
  moveFailureLogged_ = false;
  return result;
}

bool SaveFile::moveUnreadableAside() {
  const std::string aside = asideName(path_);
  if (::rename(path_.c_str(), aside.c_str()) == 0) {
    eng::log::info("save file " + path_ + " could not be read (" + unreadableReason_ +
                   "); kept it as " + aside);
  } else if (errno != ENOENT) {
    // Never write over a file that could not be kept: the next frame tries again.
    if (!moveFailureLogged_)
      eng::log::error("save file " + path_ + " could not be read (" + unreadableReason_ +
                      ") nor moved aside (" + errorText(errno) + "); not writing over it");
    moveFailureLogged_ = true;
    beginFailing();
    return false;
  }
  keepBeforeWrite_ = false;
  return true;
}

void SaveFile::writeFailed(const char* what) {
  const int err = errno;
  ::unlink(tempPath_.c_str());
  // One line when saving starts to fail, not one every frame.
  if (beginFailing())
    eng::log::error("cannot save to " + path_ + ": " + what + ": " + errorText(err));
}

bool SaveFile::beginFailing() {
  if (writeFailing_) return false;
  writeFailing_ = true;
  if (onFailing_) onFailing_();
  return true;
}

// A record of the same length as the file goes over the file's bytes in place: one write of a
// few hundred bytes at offset 0, inside one page, which a process killed at any moment leaves
// whole (old or new, never a mix), and which needs no new space on a full disk. Anything else
// (no file yet, a new length when a date is first set, an in-place write that failed) goes to a
// temporary file in the same folder, renamed over the save file, so the previous file stays
// whole until the new one is complete. Nothing is flushed to the device (no fsync): at 60 writes
// a second that would stall frames and wear storage. After a power cut the newest frames may be
// lost; a file that comes back empty or short reads as unreadable and is kept aside.
bool SaveFile::overwriteInPlace(std::size_t size) {
  const int fd = ::open(path_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok =
      ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) == size;
  if (ok) {
    ssize_t w;
    do w = ::pwrite(fd, buffer_.data(), size, 0);
    while (w < 0 && errno == EINTR);
    ok = w == static_cast<ssize_t>(size);
  }
  return ::close(fd) == 0 && ok;
}

bool SaveFile::replaceWhole(std::size_t size) {
  const int fd = ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    writeFailed("create temporary file");
    return false;
  }
  const bool written = writeWhole(fd, buffer_.data(), size);
  const int writeErr = errno;
  if (::close(fd) != 0 || !written) {
    if (!written) errno = writeErr;
    writeFailed("write temporary file");
    return false;
  }
  if (::rename(tempPath_.c_str(), path_.c_str()) != 0) {
    writeFailed("rename temporary file");
    return false;
  }
  return true;
}

bool SaveFile::write(const PlayerData& data) {
  if (keepBeforeWrite_ && !moveUnreadableAside()) return false;

  buffer_.resize(save_codec::encodedSize(data));
  const std::size_t size = save_codec::encode(data, buffer_);
  if (size == 0) {
    errno = EOVERFLOW;
    writeFailed("encode");
    return false;
  }
  if (!overwriteInPlace(size) && !replaceWhole(size)) return false;
  writeFailing_ = false;
  if (afterWrite_) afterWrite_();
  return true;
}

}  // namespace game
