/*
 * Loads assets through a loader registered for their type and shares each one among all who ask
 * for it. The content root, the loaders and the loaded assets are process-wide and created on
 * first use, so code that runs during static initialization can register loaders.
 */
#include "engine/core/asset.h"

#include <map>
#include <utility>

namespace eng {
namespace {
std::string& rootDir() {
  static std::string r = TUMBIX_DEFAULT_CONTENT_DIR;
  return r;
}
std::map<std::type_index, AssetLoader>& loaders() {
  static std::map<std::type_index, AssetLoader> l;
  return l;
}
std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>>& cache() {
  static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> c;
  return c;
}
}  // namespace

void Assets::setRoot(std::string dir) {
  rootDir() = std::move(dir);
  // Cached paths are relative to the old root and could name other files under the new one.
  cache().clear();
}
const std::string& Assets::root() { return rootDir(); }
void Assets::registerLoader(std::type_index kind, AssetLoader loader) {
  loaders()[kind] = std::move(loader);
}

std::shared_ptr<const Asset> Assets::load(const std::string& path, std::type_index kind,
                                          std::string& error) {
  // The kind is part of the key, so one file loaded as two kinds gives two assets.
  auto key = std::make_pair(kind, path);
  if (auto it = cache().find(key); it != cache().end()) return it->second;
  auto l = loaders().find(kind);
  if (l == loaders().end()) {
    error = "no loader for this kind of asset";
    return nullptr;
  }
  if (path.find("..") != std::string::npos || (!path.empty() && path[0] == '/')) {
    error = "asset path must stay inside the content folder";
    return nullptr;
  }
  auto a = l->second(rootDir() + "/" + path, error);
  // Failures are not cached, so a later call tries again.
  if (!a) return nullptr;
  a->path = path;
  cache()[key] = a;
  return a;
}

void Assets::clearCache() { cache().clear(); }

}  // namespace eng
