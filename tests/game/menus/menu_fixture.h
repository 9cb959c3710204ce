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

// A fresh data folder for a world (which opens its store there); declared before the world, so
// that it outlives the store that closes in it.
class DataFolder {
 public:
  void useIn(eng::World& world) const { eng::platform::Folders::of(world).setData(dir_.path()); }
  const std::string& path() const { return dir_.path(); }

 private:
  TempDir dir_;
};

using testgame::CodeTemplate;

}  // namespace testmenu
