#include "engine/platform/data_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/platform/env_var.h"
#include "engine/platform/temp_dir.h"

using namespace eng::platform;
namespace fs = std::filesystem;

namespace {

struct DataDirTest : ::testing::Test {
  TempDir tmp;
  void TearDown() override {
    setDataDir("");
    setConfigDir("");
  }
};

TEST_F(DataDirTest, FollowsTheXdgRulesAndIsCreated) {
  struct Case {
    const char* name;
    std::string override_;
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
    setDataDir(c.override_);
    EXPECT_EQ(dataDir(), c.expect) << c.name;
    EXPECT_TRUE(fs::is_directory(c.expect)) << c.name;
  }
  struct stat st {};
  ASSERT_EQ(stat((tmp / "given/deep/er").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);  // private to the player
}

TEST_F(DataDirTest, AFolderThatCannotBeMadeIsReportedNotFatal) {
  std::ofstream(tmp / "file") << "x";
  eng::log::Capture logged;
  setDataDir(tmp / "file/sub");
  EXPECT_EQ(dataDir(), tmp / "file/sub");
  ASSERT_EQ(logged.lines().size(), 1u);
  EXPECT_NE(logged.lines()[0].text.find("file/sub"), std::string::npos);
  dataDir();  // reported once, not on every use
  EXPECT_EQ(logged.lines().size(), 1u);

  std::string error;
  EXPECT_FALSE(makeDirs(tmp / "file", error));
  EXPECT_NE(error.find("not a folder"), std::string::npos) << error;
}

TEST_F(DataDirTest, ConfigFolderFollowsTheXdgRulesAndIsNotCreated) {
  EnvVar h("HOME", tmp / "home");
  {
    EnvVar x("XDG_CONFIG_HOME", tmp / "conf");
    EXPECT_EQ(configDir(), tmp / "conf/tumbix");
  }
  {
    EnvVar x("XDG_CONFIG_HOME", "conf");
    EXPECT_EQ(configDir(), tmp / "home/.config/tumbix");
  }
  EnvVar x("XDG_CONFIG_HOME", std::nullopt);
  EXPECT_EQ(configDir(), tmp / "home/.config/tumbix");
  EXPECT_FALSE(fs::exists(tmp / "home"));
  setConfigDir(tmp / "elsewhere");
  EXPECT_EQ(configDir(), tmp / "elsewhere");
}

}  // namespace
