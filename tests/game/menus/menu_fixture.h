#pragma once
// Helpers for menu tests: a private data folder (save file and preference store) and a
// template built in code.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/temp_dir.h"
#include "game/code_template.h"

namespace testmenu {

// Points the data folder at a fresh folder (the world opens its store there) for the test's life.
class DataFolder {
 public:
  DataFolder() { eng::platform::setDataDir(dir_.path()); }
  ~DataFolder() { eng::platform::setDataDir(""); }
  const std::string& path() const { return dir_.path(); }

 private:
  TempDir dir_;
};

using testgame::CodeTemplate;

}  // namespace testmenu
