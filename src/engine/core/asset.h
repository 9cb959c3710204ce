#pragma once
// Assets loaded from content/ and shared by every reference to the same path.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>

namespace eng {

class Asset {
 public:
  virtual ~Asset() = default;
  std::string path;  // relative to the content folder
};

// Loads an asset of one kind from a full file path; returns null with `error` set on failure.
using AssetLoader =
    std::function<std::shared_ptr<Asset>(const std::string& fullPath, std::string& error)>;

class Assets {
 public:
  static void setRoot(std::string contentDir);
  static const std::string& root();
  static void registerLoader(std::type_index kind, AssetLoader loader);
  // Cached load; null with `error` set when the file is missing or broken.
  static std::shared_ptr<const Asset> load(const std::string& path, std::type_index kind,
                                           std::string& error);
  template <class A>
  static std::shared_ptr<const A> get(const std::string& path, std::string& error) {
    return std::static_pointer_cast<const A>(load(path, typeid(A), error));
  }
  static void clearCache();
};

}  // namespace eng
