#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/app.h"
#include "app/summary.h"
#include "engine/input/replay.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
  int code = -1;
  std::string out, err;
};

std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

struct Cli : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("tumbix_cli_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the game binary headless against the fixture content, with no display to reach.
  RunResult run(const std::string& args) {
    const std::string cmd =
        "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=none "
        "ALSOFT_DRIVERS=null " TUMBIX_BINARY_DIR "/tumbix --content-dir " +
        std::string(TUMBIX_FIXTURES_DIR) + "/app --data-dir " + (dir / "data").string() + " " +
        args + " >" + (dir / "out").string() + " 2>" + (dir / "err").string();
    RunResult r;
    const int status = std::system(cmd.c_str());
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(dir / "out");
    r.err = slurp(dir / "err");
    return r;
  }
  // The summary: the last line of stdout.
  nlohmann::json summary(const RunResult& r) {
    std::istringstream in(r.out);
    std::string line, last;
    while (std::getline(in, line))
      if (!line.empty()) last = line;
    return nlohmann::json::parse(last);
  }
  std::string write(const char* name, const std::string& text) {
    const fs::path p = dir / name;
    std::ofstream(p) << text;
    return p.string();
  }
};

std::optional<int> parse(std::vector<std::string> args, tumbix::Options& o) {
  args.insert(args.begin(), "tumbix");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return tumbix::parseOptions(static_cast<int>(argv.size()), argv.data(), o);
}

// Every option the parser takes, with a value it accepts.
const std::vector<std::vector<std::string>> kOptions = {{"--headless"},
                                                        {"--frames", "3"},
                                                        {"--scene", "Menu"},
                                                        {"--level", "4"},
                                                        {"--seed", "18446744073709551615"},
                                                        {"--date", "20240229"},
                                                        {"--data-dir", "/tmp/x"},
                                                        {"--content-dir", "/tmp/y"},
                                                        {"--dt", "0.02"},
                                                        {"--size", "390x844"},
                                                        {"--screenshot", "a.png"},
                                                        {"--record", "a.replay"},
                                                        {"--replay", "b.replay"},
                                                        {"--set", "/A:B.c=1"},
                                                        {"--trace", "/A:B.c"},
                                                        {"--help"},
                                                        {"--version"}};

TEST_F(Cli, HelpListsEveryOptionTheParserTakes) {
  const RunResult help = run("--help");
  EXPECT_EQ(help.code, 0);
  for (const auto& opt : kOptions) {
    EXPECT_NE(help.out.find("  " + opt[0] + " "), std::string::npos) << opt[0];
    tumbix::Options o;
    const auto code = parse(opt, o);
    const bool exits = opt[0] == "--help" || opt[0] == "--version";
    EXPECT_EQ(code, exits ? std::optional<int>(0) : std::nullopt) << opt[0];
  }
  tumbix::Options o;
  ASSERT_EQ(parse({"--seed", "18446744073709551615", "--size", "390x844", "--level", "4", "--date",
                   "20240229", "--record", "r", "--replay", "p", "--screenshot", "s"},
                  o),
            std::nullopt);
  EXPECT_EQ(o.seed, 18446744073709551615ull);
  EXPECT_EQ(o.width, 390);
  EXPECT_EQ(o.height, 844);
  EXPECT_EQ(o.level, 4);
  EXPECT_EQ(o.date, "20240229");
  EXPECT_EQ(o.record + o.replay + o.screenshot, "rps");
}

TEST_F(Cli, UnknownOptionsAndBadValuesExitWithCode2) {
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"},         {"--frames"},           {"--frames", "-1"},
      {"--frames", "2x"},  {"--date", "20230229"}, {"--date", "today"},
      {"--size", "10x10"}, {"--size", "800"},      {"--seed", "-1"},
      {"--level", "one"},  {"--dt", "0"},          {"--dt", "nan"},
      {"--replay"}};
  for (const auto& args : bad) {
    tumbix::Options o;
    EXPECT_EQ(parse(args, o), std::optional<int>(2)) << args[0];
  }
  const RunResult r = run("--headless --no-such-option");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("unknown option --no-such-option"), std::string::npos) << r.err;
}

TEST_F(Cli, HeadlessScreenshotWritesAPngOfTheLastFrameWithoutADisplay) {
  const std::string png = (dir / "demo.png").string();
  const RunResult r = run("--headless --scene Demo --frames 3 --size 320x200 --screenshot " + png);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(summary(r)["frames"], 3);
  EXPECT_EQ(summary(r)["scene"], "Demo");
  const std::string bytes = slurp(png);
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  auto be32 = [&](std::size_t at) {
    return (static_cast<unsigned char>(bytes[at]) << 24) |
           (static_cast<unsigned char>(bytes[at + 1]) << 16) |
           (static_cast<unsigned char>(bytes[at + 2]) << 8) |
           static_cast<unsigned char>(bytes[at + 3]);
  };
  EXPECT_EQ(be32(16), 320u);  // IHDR width and height
  EXPECT_EQ(be32(20), 200u);

  const RunResult bad =
      run("--headless --scene Demo --screenshot " + (dir / "no/such/dir.png").string());
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.err.find("cannot write"), std::string::npos) << bad.err;
}

TEST_F(Cli, RecordedRunReplaysAndItsExpectationsDecideTheExitCode) {
  const std::string rec = (dir / "run.replay").string();
  const RunResult first =
      run("--headless --scene Demo --frames 30 --seed 9 --date 20240115 --record " + rec);
  ASSERT_EQ(first.code, 0) << first.err;
  eng::Replay r;
  std::string error;
  ASSERT_TRUE(eng::loadReplay(rec, r, error)) << error;
  EXPECT_EQ(r.frames, 30);
  EXPECT_EQ(r.seed, 9u);
  EXPECT_EQ(r.scene, "Demo");
  EXPECT_EQ(r.date, "20240115");

  const RunResult again = run("--headless --replay " + rec);
  ASSERT_EQ(again.code, 0) << again.err;
  EXPECT_EQ(summary(again), summary(first));

  const auto pass = write("pass.replay",
                          "tumbix-replay 1\nscene Demo\nframes 5\n"
                          "expect frames == 5\nexpect scene == Demo\n"
                          "frame 2\nkey down space\npointer down 0 10 10\n");
  EXPECT_EQ(run("--headless --replay " + pass).code, 0);
  const auto fail = write("fail.replay",
                          "tumbix-replay 1\nscene Demo\nframes 5\n"
                          "expect frames > 5\n");
  const RunResult failed = run("--headless --replay " + fail);
  EXPECT_EQ(failed.code, 3);
  EXPECT_NE(failed.err.find("expectation failed: frames > 5: got 5"), std::string::npos)
      << failed.err;
}

TEST_F(Cli, BadReplayFileIsAClearErrorNamingFileAndLine) {
  const auto bad = write("bad.replay", "tumbix-replay 1\nframes 5\nframe 2\njump now\n");
  const RunResult r = run("--headless --replay " + bad);
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find(bad + ": line 4: unknown entry \"jump\""), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
  const RunResult missing = run("--headless --replay " + (dir / "none.replay").string());
  EXPECT_EQ(missing.code, 2);
  EXPECT_NE(missing.err.find("cannot read the file"), std::string::npos);
}

TEST(Summary, NonFiniteNumbersPrintAsTheirNames) {
  nlohmann::json j{{"score", 3},
                   {"speed", std::nan("")},
                   {"nested", {{"hi", INFINITY}, {"list", {1.5, -INFINITY}}}}};
  tumbix::makeJsonSafe(j);
  EXPECT_EQ(j.dump(),
            R"({"nested":{"hi":"Infinity","list":[1.5,"-Infinity"]},"score":3,"speed":"NaN"})");
}

}  // namespace
