/*
 * Derives the content folder from the running program's location and accepts it only if it
 * contains a scenes folder.
 */
#include "app/content_dir.h"

#include <filesystem>
#include <system_error>

#include "engine/platform/executable.h"

namespace tumbix {

std::string installedContentDir() {
  const std::string bin = eng::platform::executableDir();
  if (bin.empty()) return "";
  const std::filesystem::path dir = std::filesystem::path(bin) / TUMBIX_INSTALLED_CONTENT_FROM_BIN;
  std::error_code ec;
  // The error code makes a failed lookup count as a missing folder instead of throwing.
  if (!std::filesystem::is_directory(dir / "scenes", ec)) return "";
  return dir.lexically_normal().string();
}

}  // namespace tumbix
