// The game as a newcomer meets it: installed somewhere with its content beside it, or started
// where there is no display.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/test_folder.h"

namespace {

namespace fs = std::filesystem;

using app_test::Outcome;
using app_test::slurp;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    if (!l.empty()) out.push_back(l);
  return out;
}

struct Installed : app_test::TestFolder {
  // Runs `program` from the test's folder (never the build tree) with `env` before it.
  Outcome run(const std::string& env, const fs::path& program, const std::string& args) {
    return shell("cd " + dir.string() + " && env " + env + " " + program.string() + " --data-dir " +
                 (dir / "data").string() + " " + args);
  }
};

constexpr const char* kHeadlessEnv = "-u DISPLAY -u WAYLAND_DISPLAY ALSOFT_DRIVERS=null";

// The program copied into PREFIX/bin with a data folder PREFIX/share/tumbix of one of three
// kinds: the test content (its scene Demo is in no other content), a folder without scenes,
// or none. The shipped content has no Demo scene and the test content has no Menu, so the
// scene that starts tells which content the program found.
TEST_F(Installed, TheProgramFindsTheContentBesideItsOwnFolderElseTheBuildsOwn) {
  enum class Data { TestContent, NoScenes, None };
  struct Case {
    const char* what;
    Data data;
    bool viaLink;
    std::string args;
    bool starts;
  };
  const std::string shipped = std::string(TUMBIX_SOURCE_DIR) + "/content";
  const std::vector<Case> cases = {
      {"installed content", Data::TestContent, false, "--scene Demo", true},
      {"installed content, not the build's", Data::TestContent, false, "--scene Menu", false},
      {"started through a symbolic link", Data::TestContent, true, "--scene Demo", true},
      {"no data folder: the build's content", Data::None, false, "--scene Menu", true},
      {"a data folder without scenes is not content", Data::NoScenes, false, "--scene Menu", true},
      {"--content-dir wins", Data::TestContent, false, "--content-dir " + shipped + " --scene Menu",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path prefix = dir / "prefix";
    fs::remove_all(prefix);
    fs::create_directories(prefix / "bin");
    fs::copy_file(fs::path(TUMBIX_BINARY_DIR) / "tumbix", prefix / "bin" / "tumbix");
    fs::create_directories(prefix / "share");
    if (c.data == Data::TestContent)
      fs::copy(fs::path(TUMBIX_FIXTURES_DIR) / "app", prefix / "share" / "tumbix",
               fs::copy_options::recursive);
    if (c.data == Data::NoScenes) fs::create_directories(prefix / "share" / "tumbix" / "sprites");
    fs::path program = prefix / "bin" / "tumbix";
    if (c.viaLink) {
      fs::create_directories(prefix / "games");
      fs::create_symlink(program, prefix / "games" / "tumbix");
      program = prefix / "games" / "tumbix";
    }
    const Outcome r = run(kHeadlessEnv, program, "--headless --frames 3 " + c.args);
    if (c.starts) {
      EXPECT_EQ(r.code, 0) << r.err;
      EXPECT_NE(r.out.find("\"frames\":3"), std::string::npos) << r.out;
    } else {
      EXPECT_NE(r.code, 0) << r.out;
    }
  }
}

// No display: one line that says so and how to play without one, however much the display
// libraries had to say while they looked (an unset XDG_RUNTIME_DIR makes them talk); --verbose
// lets them.
TEST_F(Installed, NoDisplayIsOneClearLineAndTheLibrariesKeepQuietUnlessVerbose) {
  struct Case {
    const char* env;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"-u DISPLAY -u WAYLAND_DISPLAY", "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {"-u WAYLAND_DISPLAY DISPLAY=:7391", "cannot reach the display :7391"},
  };
  const fs::path program = fs::path(TUMBIX_BINARY_DIR) / "tumbix";
  const std::string content = std::string(" --content-dir ") + TUMBIX_FIXTURES_DIR + "/app";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env);
    const std::string env = std::string("-u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR ") + c.env +
                            " ALSOFT_DRIVERS=null LSAN_OPTIONS=suppressions=" + TUMBIX_SOURCE_DIR +
                            "/tests/app/no_display.lsan.supp:print_suppressions=0";
    const Outcome quiet = run(env, program, "--scene Demo --frames 3" + content);
    EXPECT_EQ(quiet.code, 1);
    const auto said = lines(quiet.err);
    ASSERT_EQ(said.size(), 1u) << quiet.err;
    EXPECT_EQ(said[0].rfind("tumbix: ", 0), 0u) << said[0];
    EXPECT_NE(said[0].find(c.says), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("tumbix --headless"), std::string::npos) << said[0];
    const Outcome verbose = run(env, program, "--verbose --scene Demo --frames 3" + content);
    EXPECT_EQ(verbose.code, 1);
    EXPECT_GT(lines(verbose.err).size(), 1u) << verbose.err;
    EXPECT_EQ(lines(verbose.err).back(), said[0]);
  }
}

}  // namespace
