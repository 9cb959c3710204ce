// libFuzzer target for the content loader: the input is one content file, tried as a template
// and as a scene in a copy of the shipped content (so that its references to templates and
// assets can resolve). No input may crash or hang the loader; a refusal always names the file;
// a scene that validates also builds, and runs two frames headless.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/loader.h"
#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/data_dir.h"
#include "engine/register.h"
#include "game/register.h"

namespace fs = std::filesystem;

namespace {

std::string g_root;
std::string g_data;  // the worlds' data folder

void write(const std::string& rel, const std::uint8_t* data, std::size_t size) {
  std::ofstream(g_root + "/" + rel, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Every error says what is wrong, and a refusal names at least one file (an error about a
// template named "" comes with the error of the file that names it).
void check(const std::vector<eng::content::LoadError>& errors) {
  bool named = errors.empty();
  for (const auto& e : errors) {
    if (e.message.empty()) __builtin_trap();
    named |= !e.file.empty();
  }
  if (!named) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string tmpl = (fs::temp_directory_path() / "tumbix-fuzz-content-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) std::abort();
  g_root = tmpl + "/content";
  fs::copy(TUMBIX_DEFAULT_CONTENT_DIR, g_root, fs::copy_options::recursive);
  fs::create_directories(tmpl + "/data");
  eng::Assets::setRoot(g_root);
  g_data = tmpl + "/data";
  eng::registerEngineTypes();
  game::registerGameTypes();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const eng::log::Capture quiet;
  eng::content::clearCache();
  write("templates/Fuzz.json", data, size);
  write("scenes/Fuzz.json", data, size);
  check(eng::content::validateFile("templates/Fuzz.json"));
  const auto errors = eng::content::validateFile("scenes/Fuzz.json");
  check(errors);
  if (errors.empty()) {
    // No scene builder: a scene load the content asks for empties the world, nothing more.
    eng::World world;
    eng::platform::Folders::of(world).setData(g_data);
    eng::installEngineSystems(world, eng::EngineOptions{});
    std::vector<eng::content::LoadError> again;
    if (!eng::content::buildScene(world, "Fuzz", again)) __builtin_trap();
    world.frame(1.0f / 60);
    world.frame(1.0f / 60);
    world.clear();
  }
  return 0;
}
