/*
 * Stores rasterised SVGs as files and reads them back, so that a later run can skip the
 * rasteriser. The text, the size asked for and the library version are hashed into a key that
 * names the file. keepRaster sends header and pixels through writeEntry; cachedRaster finds them
 * again through openEntry and checks the pixel hash. Natural sizes go the same way as header-only
 * entries keyed at 0x0. Everything depends on the folder in state(): until setRasterCacheDir gives
 * one, lookups find nothing and writes are skipped.
 */
#include "engine/render/raster_cache.h"

#include <SDL_image.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/data_dir.h"

namespace eng::render {
namespace {

constexpr char kMagic[4] = {'T', 'B', 'X', 'R'};
constexpr std::uint32_t kFormatVersion = 1;
constexpr const char* kSuffix = ".raster";
constexpr int kMaxSide = 8192;

// Written to disk byte for byte in the machine's own layout, so a change to the fields needs a new
// kFormatVersion, or old files would be misread. The fields add up to 48 bytes with no padding.
struct Header {
  char magic[4];
  std::uint32_t version;
  std::uint32_t width, height;  // of the raster made, which may differ from the size asked for
  std::uint32_t format;         // SDL pixel format; 0 for an entry of the natural size only
  std::uint32_t reserved;
  std::uint64_t key;         // hash of the text, the size asked for and the rasteriser
  std::uint64_t sourceSize;  // bytes of the SVG text
  std::uint64_t pixelHash;
};
static_assert(sizeof(Header) == 48);

struct State {
  std::string dir;
  bool made = false;    // the folder exists (made on the first write)
  bool failed = false;  // it cannot be written: nothing more is kept this run
};
State& state() {
  static State s;
  return s;
}

// The result of one call can be passed as `h` to the next to chain them. The length is mixed in as
// well, so the same bytes cut into other pieces hash differently: reader and writer must both go
// row by row. 20 bytes are taken as two words and four single bytes.
std::uint64_t hashBytes(const void* data, std::size_t n, std::uint64_t h) {
  // FNV-1a over 8-byte words (then the last bytes), with a final mix; pixels are megabytes.
  const auto* b = static_cast<const unsigned char*>(data);
  constexpr std::uint64_t kPrime = 0x100000001b3ull;
  h ^= 0xcbf29ce484222325ull ^ n;
  for (; n >= 8; n -= 8, b += 8) {
    std::uint64_t w;
    std::memcpy(&w, b, 8);
    h = (h ^ w) * kPrime;
    h ^= h >> 29;
  }
  for (; n > 0; --n, ++b) h = (h ^ *b) * kPrime;
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  return h ^ (h >> 33);
}

std::uint64_t keyOf(const std::string& svg, int w, int h) {
  // Another rasteriser may draw the same text otherwise.
  const SDL_version* img = IMG_Linked_Version();
  const std::uint64_t seed = (static_cast<std::uint64_t>(img->major) << 48) |
                             (static_cast<std::uint64_t>(img->minor) << 40) |
                             (static_cast<std::uint64_t>(img->patch) << 32) |
                             (static_cast<std::uint64_t>(kFormatVersion) << 24);
  const std::uint32_t size[2] = {static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)};
  return hashBytes(size, sizeof size, hashBytes(svg.data(), svg.size(), seed));
}

// Key 0x2a at 64x32 becomes "/000000000000002a-64x32.raster" below the folder.
std::string pathOf(std::uint64_t key, int w, int h) {
  char name[64];
  std::snprintf(name, sizeof name, "/%016llx-%dx%d", static_cast<unsigned long long>(key), w, h);
  return state().dir + name + kSuffix;
}

bool endsWith(const char* s, const char* suffix) {
  const std::size_t n = std::strlen(s), m = std::strlen(suffix);
  return n >= m && std::strcmp(s + n - m, suffix) == 0;
}

// One read may return fewer bytes than asked for, hence the loop. End of file before `n` bytes is
// a failure, like an error.
bool readAll(int fd, void* out, std::size_t n) {
  auto* p = static_cast<char*>(out);
  while (n > 0) {
    const ssize_t got = ::read(fd, p, n);
    if (got <= 0) return false;
    p += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

bool writeAll(int fd, const void* data, std::size_t n) {
  const auto* p = static_cast<const char*>(data);
  while (n > 0) {
    const ssize_t put = ::write(fd, p, n);
    if (put <= 0) return false;
    p += put;
    n -= static_cast<std::size_t>(put);
  }
  return true;
}

// Opens the entry for `svg` at w x h and reads its header when it belongs to that text and size
// and the file is as long as the header says: -1 otherwise.
int openEntry(const std::string& svg, int w, int h, Header& hd) {
  if (state().dir.empty()) return -1;
  const std::uint64_t key = keyOf(svg, w, h);
  // O_NOFOLLOW refuses a symbolic link as the file itself, and O_NONBLOCK keeps the open from
  // waiting on a pipe, which S_ISREG then turns away.
  const int fd = ::open(pathOf(key, w, h).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st {};
  // The order matters: the header's fields are looked at only after a full read, and the sides are
  // bounded before they are multiplied. A 10x10 raster must be 48 + 400 = 448 bytes long, an entry
  // of format 0 just 48. On success the descriptor stands at the first pixel and the caller closes
  // it.
  const bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && readAll(fd, &hd, sizeof hd) &&
                  std::memcmp(hd.magic, kMagic, 4) == 0 && hd.version == kFormatVersion &&
                  hd.key == key && hd.sourceSize == svg.size() && hd.width > 0 && hd.height > 0 &&
                  hd.width <= kMaxSide && hd.height <= kMaxSide &&
                  static_cast<std::uint64_t>(st.st_size) ==
                      sizeof hd + (hd.format ? std::uint64_t{hd.width} * hd.height * 4 : 0);
  if (!ok) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Failing to make the folder or to open a file in it stops writing until the folder is set again,
// while lookups go on. A write that fails later only drops that one entry.
void writeEntry(std::uint64_t key, int w, int h, const Header& hd, const void* pixels,
                std::size_t bytes) {
  State& s = state();
  if (s.dir.empty() || s.failed) return;
  if (!s.made) {
    std::string error;
    if (!platform::makeDirs(s.dir, error)) {
      log::info("sprite cache off: " + error);
      s.failed = true;
      return;
    }
    s.made = true;
  }
  const std::string path = pathOf(key, w, h);
  // Written aside and renamed: a reader sees a whole file or none.
  const std::string tmp = path + ".tmp" + std::to_string(::getpid());
  // The process id in the name keeps two running processes from writing into the same temporary
  // file.
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    log::info("sprite cache off: cannot write in " + s.dir + ": " + std::strerror(errno));
    s.failed = true;
    return;
  }
  const bool ok = writeAll(fd, &hd, sizeof hd) && (bytes == 0 || writeAll(fd, pixels, bytes));
  // close comes first so that the descriptor is released whatever happened before, and because it
  // may report a late write error. The rename is reached only when everything succeeded.
  if (::close(fd) != 0 || !ok || std::rename(tmp.c_str(), path.c_str()) != 0) ::unlink(tmp.c_str());
}

// pixelHash stays 0 here: keepRaster fills it in, and a natural-size entry has no pixels to hash.
Header headerFor(const std::string& svg, std::uint64_t key, int w, int h, std::uint32_t format) {
  Header hd{};
  std::memcpy(hd.magic, kMagic, 4);
  hd.version = kFormatVersion;
  hd.width = static_cast<std::uint32_t>(w);
  hd.height = static_cast<std::uint32_t>(h);
  hd.format = format;
  hd.key = key;
  hd.sourceSize = svg.size();
  return hd;
}

}  // namespace

void setRasterCacheDir(std::string dir, std::uint64_t maxBytes) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  // Clears `made` and `failed` too, so a new folder gets its own first attempt.
  state() = State{};
  state().dir = std::move(dir);
  if (state().dir.empty()) return;
  DIR* d = ::opendir(state().dir.c_str());
  if (!d) return;  // made on the first write
  state().made = true;
  std::uint64_t total = 0;
  std::vector<std::string> kept;
  while (const dirent* e = ::readdir(d)) {
    const std::string path = state().dir + "/" + e->d_name;
    if (std::strstr(e->d_name, ".raster.tmp")) {
      ::unlink(path.c_str());  // a write that never finished
    } else if (endsWith(e->d_name, kSuffix)) {
      struct stat st {};
      if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) total += st.st_size;
      kept.push_back(path);
    }
  }
  ::closedir(d);
  // All entries go at once, not the oldest first; a total of exactly maxBytes is kept.
  if (total > maxBytes)
    for (const std::string& path : kept) ::unlink(path.c_str());
}

SdlPtr<SDL_Surface> cachedRaster(const std::string& svg, int w, int h) {
  Header hd;
  const int fd = openEntry(svg, w, h, hd);
  if (fd < 0) return nullptr;
  SdlPtr<SDL_Surface> s;
  // A header-only entry leaves `s` null, which makes `ok` false below.
  if (hd.format != 0)
    s.reset(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(hd.width),
                                           static_cast<int>(hd.height), 32, hd.format));
  const std::size_t row = std::size_t{hd.width} * 4;
  // The format comes from the file, so the surface is checked to hold 4-byte pixels and full rows
  // before anything is read into it.
  bool ok = s && s->format->BytesPerPixel == 4 && static_cast<std::size_t>(s->pitch) >= row;
  std::uint64_t hash = 0;
  for (int y = 0; ok && y < s->h; ++y) {
    auto* line = static_cast<unsigned char*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch;
    ok = readAll(fd, line, row);
    // Starts from 0 and chains by row exactly as keepRaster does; any other split would never
    // match.
    hash = hashBytes(line, row, hash);
  }
  ::close(fd);
  if (!ok || hash != hd.pixelHash) return nullptr;
  return s;
}

void keepRaster(const std::string& svg, int w, int h, SDL_Surface* raster) {
  if (state().dir.empty() || !raster || raster->format->BytesPerPixel != 4 || raster->w <= 0 ||
      raster->h <= 0 || raster->w > kMaxSide || raster->h > kMaxSide)
    return;
  const std::uint64_t key = keyOf(svg, w, h);
  Header hd = headerFor(svg, key, raster->w, raster->h, raster->format->format);
  const std::size_t row = static_cast<std::size_t>(raster->w) * 4;
  // Rows are packed without the surface's pitch padding, since openEntry expects width * height *
  // 4 bytes of pixels.
  std::vector<unsigned char> pixels(row * raster->h);
  std::uint64_t hash = 0;
  for (int y = 0; y < raster->h; ++y) {
    unsigned char* line = pixels.data() + row * y;
    std::memcpy(line, static_cast<const unsigned char*>(raster->pixels) + y * raster->pitch, row);
    hash = hashBytes(line, row, hash);
  }
  hd.pixelHash = hash;
  writeEntry(key, w, h, hd, pixels.data(), pixels.size());
}

bool cachedNaturalSize(const std::string& svg, int& w, int& h) {
  Header hd;
  const int fd = openEntry(svg, 0, 0, hd);
  if (fd < 0) return false;
  ::close(fd);
  // A nonzero format means a raster that was asked for at 0x0, whose sides are not taken as the
  // natural size. `w` and `h` are left untouched on failure.
  if (hd.format != 0) return false;
  w = static_cast<int>(hd.width);
  h = static_cast<int>(hd.height);
  return true;
}

void keepNaturalSize(const std::string& svg, int w, int h) {
  if (state().dir.empty() || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return;
  const std::uint64_t key = keyOf(svg, 0, 0);
  writeEntry(key, 0, 0, headerFor(svg, key, w, h, 0), nullptr, 0);
}

}  // namespace eng::render
