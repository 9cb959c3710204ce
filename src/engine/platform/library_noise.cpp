/*
 * Points the process's stderr descriptor at /dev/null while an object lives and restores the saved
 * duplicate when it is destroyed.
 */
#include "engine/platform/library_noise.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace eng::platform {
namespace {
bool g_verbose = false;
#ifdef __EMSCRIPTEN__
constexpr bool kQuietable = false;  // the browser's libraries write to the console, not to fd 2
#else
constexpr bool kQuietable = true;
#endif
}  // namespace

void LibraryNoise::setVerbose(bool verbose) { g_verbose = verbose; }
bool LibraryNoise::verbose() { return g_verbose; }

LibraryNoise::LibraryNoise() {
  if (g_verbose || !kQuietable) return;
  // Text still buffered has to leave before the switch, or it would go to /dev/null.
  std::fflush(stderr);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0) return;
  // Asking for 3 or above keeps the duplicate off the standard descriptors.
  saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (saved_ >= 0 && dup2(null, STDERR_FILENO) < 0) {
    close(saved_);
    saved_ = -1;
  }
  close(null);
}

LibraryNoise::~LibraryNoise() {
  if (saved_ < 0) return;
  std::fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
}

}  // namespace eng::platform
