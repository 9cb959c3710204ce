/*
 * Takes the parent folder of the target of the /proc/self/exe link; a failed read gives "" without
 * throwing.
 */
#include "engine/platform/executable.h"

#include <filesystem>
#include <system_error>

namespace eng::platform {

std::string executableDir() {
#ifdef __EMSCRIPTEN__
  return "";
#else
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? "" : exe.parent_path().string();
#endif
}

}  // namespace eng::platform
