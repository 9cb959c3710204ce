/*
 * Walks three content folders under the asset root, without descending into subfolders, and
 * reports each validation error as a test failure.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/content/loader.h"
#include "engine/core/asset.h"
#include "engine/register.h"
#include "game/register.h"

namespace fs = std::filesystem;

// Every scene, template and level of the shipped content loads without a single error.
TEST(ContentFiles, EveryFileLoadsClean) {
  eng::registerEngineTypes();
  game::registerGameTypes();
  const std::string root = eng::Assets::root();
  int checked = 0;
  for (const char* folder : {"scenes", "templates", "levels"}) {
    // The iterator's constructor throws on a missing folder.
    if (!fs::exists(root + "/" + folder)) continue;
    for (auto& entry : fs::directory_iterator(root + "/" + folder)) {
      if (entry.path().extension() != ".json") continue;
      const std::string rel = std::string(folder) + "/" + entry.path().filename().string();
      // Non-fatal, so one run lists the errors of every file.
      for (auto& e : eng::content::validateFile(rel)) ADD_FAILURE() << e.text();
      ++checked;
    }
  }
  // With a wrong root all three folders are skipped, and the test would otherwise pass.
  EXPECT_GT(checked, 0);
}
