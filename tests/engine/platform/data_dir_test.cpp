/*
 * Checks where a world's data, config and cache folders are, and the lock that keeps a folder to
 * one holder. For data, a given folder wins over XDG_DATA_HOME, and that wins over the default
 * under HOME. Looking up the data folder also creates it, while looking up the config folder does
 * not. The tests point the variables into a temporary folder with EnvVar, which puts the old
 * values back when it goes out of scope.
 */
#include "engine/platform/data_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/platform/env_var.h"
#include "engine/platform/folder_lock.h"
#include "engine/platform/temp_dir.h"

using namespace eng::platform;
namespace fs = std::filesystem;

namespace {

// tmp is declared first, so it is destroyed last, after the world that has used its folders.
struct DataDirTest : ::testing::Test {
  TempDir tmp;
  eng::World world;
  Folders& folders = Folders::of(world);
};

TEST_F(DataDirTest, FollowsTheXdgRulesAndIsCreated) {
  struct Case {
    const char* name;
    std::string override_;
    // nullopt unsets the variable, a different case from setting it to nothing; both lead to the
    // default under HOME.
    std::optional<std::string> xdg;
    std::string expect;
  };
  const std::string home = tmp / "home";
  const Case cases[] = {
      {"XDG_DATA_HOME", "", tmp / "xdg", tmp / "xdg/tumbix"},
      {"relative XDG_DATA_HOME is ignored", "", "rel/dir", home + "/.local/share/tumbix"},
      {"empty XDG_DATA_HOME", "", "", home + "/.local/share/tumbix"},
      {"no XDG_DATA_HOME", "", std::nullopt, home + "/.local/share/tumbix"},
      {"--data-dir wins", tmp / "given/deep/er", tmp / "xdg", tmp / "given/deep/er"},
      {"trailing slashes dropped", tmp / "slash//", std::nullopt, tmp / "slash"},
  };
  EnvVar h("HOME", home);
  for (const Case& c : cases) {
    EnvVar x("XDG_DATA_HOME", c.xdg);
    // The rows share one Folders object, so setting the folder in each row, given or not, replaces
    // what the row before left there.
    folders.setData(c.override_);
    EXPECT_EQ(folders.data(), c.expect) << c.name;
    EXPECT_TRUE(fs::is_directory(c.expect)) << c.name;
  }
  struct stat st {};
  ASSERT_EQ(stat((tmp / "given/deep/er").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);  // private to the player
}

TEST_F(DataDirTest, AFolderThatCannotBeMadeIsReportedNotFatal) {
  // A plain file where a parent folder is needed makes creation fail whatever rights the user has.
  std::ofstream(tmp / "file") << "x";
  eng::log::Capture logged;
  folders.setData(tmp / "file/sub");
  EXPECT_EQ(folders.data(), tmp / "file/sub");
  ASSERT_EQ(logged.lines().size(), 1u);
  EXPECT_NE(logged.lines()[0].text.find("file/sub"), std::string::npos);
  folders.data();  // reported once, not on every use
  EXPECT_EQ(logged.lines().size(), 1u);

  std::string error;
  EXPECT_FALSE(makeDirs(tmp / "file", error));
  EXPECT_NE(error.find("not a folder"), std::string::npos) << error;
}

TEST_F(DataDirTest, ConfigFolderFollowsTheXdgRulesAndIsNotCreated) {
  EnvVar h("HOME", tmp / "home");
  {
    EnvVar x("XDG_CONFIG_HOME", tmp / "conf");
    EXPECT_EQ(folders.config(), tmp / "conf/tumbix");
  }
  {
    EnvVar x("XDG_CONFIG_HOME", "conf");
    EXPECT_EQ(folders.config(), tmp / "home/.config/tumbix");
  }
  EnvVar x("XDG_CONFIG_HOME", std::nullopt);
  EXPECT_EQ(folders.config(), tmp / "home/.config/tumbix");
  // The test did not create home itself, so its absence shows that looking up the config folder
  // made nothing there.
  EXPECT_FALSE(fs::exists(tmp / "home"));
  folders.setConfig(tmp / "elsewhere");
  EXPECT_EQ(folders.config(), tmp / "elsewhere");
}

TEST_F(DataDirTest, TheCacheIsInAGivenDataFolderElseUnderTheXdgCacheHome) {
  EnvVar h("HOME", tmp / "home");
  EnvVar x("XDG_CACHE_HOME", tmp / "xdg-cache");
  EXPECT_EQ(folders.cache(), tmp / "xdg-cache/tumbix");
  // XDG_CACHE_HOME is still set here, so the given data folder wins over it.
  folders.setData(tmp / "given");
  EXPECT_EQ(folders.cache(), tmp / "given/cache");
}

// Each world has its folders: one given to a world reaches no other, and two worlds on two
// folders keep to their own.
TEST_F(DataDirTest, AWorldsFoldersAreItsOwn) {
  EnvVar h("HOME", tmp / "home");
  EnvVar x("XDG_DATA_HOME", std::nullopt);
  folders.setData(tmp / "one");
  eng::World other;
  Folders::of(other).setData(tmp / "two");
  EXPECT_EQ(&Folders::of(world), &folders);
  EXPECT_EQ(folders.data(), tmp / "one");
  EXPECT_EQ(Folders::of(other).data(), tmp / "two");
  eng::World plain;
  EXPECT_EQ(Folders::of(plain).data(), tmp / "home/.local/share/tumbix");
}

// One holder per folder: a second lock on a held folder is refused and says why, a lock on
// another folder is not, and a folder is free again once its lock has gone.
TEST_F(DataDirTest, AFolderLockKeepsOthersOutWhileItLives) {
  const std::string a = tmp / "a", b = tmp / "b";
  fs::create_directories(a);
  fs::create_directories(b);
  std::string why;
  // Held by pointer so that the lock can be destroyed in mid-test, which frees the folder for
  // third.
  auto first = std::make_unique<FolderLock>();
  ASSERT_TRUE(first->take(a, why)) << why;
  EXPECT_TRUE(first->take(a, why)) << "again for the folder it holds";
  FolderLock second;
  // Refused even within one process: holding goes by lock object, so first may take the folder
  // again but second may not.
  EXPECT_FALSE(second.take(a, why));
  EXPECT_NE(why.find("another copy of the game is running with the data folder " + a),
            std::string::npos)
      << why;
  EXPECT_NE(why.find("--data-dir"), std::string::npos) << why;
  why.clear();
  EXPECT_TRUE(second.take(b, why)) << why;
  first.reset();
  FolderLock third;
  EXPECT_TRUE(third.take(a, why)) << why;
  const std::string c = tmp / "c";
  fs::create_directories(c);
  ASSERT_TRUE(third.take(c, why)) << why;
  FolderLock fourth;
  EXPECT_TRUE(fourth.take(a, why)) << "taking another folder let go of the one held before";
  FolderLock nowhere;
  // Success is returned here too, so true from take() does not prove that a lock is held.
  EXPECT_TRUE(nowhere.take(tmp / "missing", why)) << "no lock file can be made: not locked";
}

}  // namespace
