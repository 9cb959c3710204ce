/*
 * Tests the game's command line at two levels: some cases call parseOptions inside the test
 * process, others start the built binary through a shell and judge it by exit code, stderr and the
 * JSON summary that ends stdout. The runs of one test share the data folder under dir, so saved
 * progress carries over from run to run unless the test deletes it. Runs use the fixture content
 * by default, and tests that need real levels pass kShipped. The exit codes told apart are 0 for
 * success, 1 for a failure while running, 2 for a bad command line or input, and 3 for a replay
 * expectation that did not hold.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/app.h"
#include "app/summary.h"
#include "app/test_folder.h"
#include "engine/input/replay.h"
#include "game/making/level_plan.h"
#include "game/making/share_code.h"

namespace {

namespace fs = std::filesystem;

using RunResult = app_test::Outcome;
using app_test::slurp;

// TestFolder supplies dir and shell; the helpers here add the game's command line, the reading of
// its result and the writing of input files.
struct Cli : app_test::TestFolder {
  // Runs the game binary headless against the fixture content (or `content`), with no display
  // to reach.
  RunResult run(const std::string& args,
                const std::string& content = std::string(TUMBIX_FIXTURES_DIR) + "/app") {
    // The environment settings keep SDL and OpenAL Soft away from real devices. args is pasted in
    // as it stands, so a caller must quote whatever the shell would split or interpret. It also
    // comes last, and tests that pass their own --content-dir rely on the later one replacing the
    // one given here.
    return shell(
        "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=none "
        "ALSOFT_DRIVERS=null " TUMBIX_BINARY_DIR "/tumbix --content-dir " +
        content + " --data-dir " + (dir / "data").string() + " " + args);
  }
  // The summary: the last line of stdout.
  nlohmann::json summary(const RunResult& r) {
    // Trace lines may come before the summary, so the last line that is not empty is kept. If the
    // run printed nothing, last stays empty and parse throws, which fails the test.
    std::istringstream in(r.out);
    std::string line, last;
    while (std::getline(in, line))
      if (!line.empty()) last = line;
    return nlohmann::json::parse(last);
  }
  std::string write(const char* name, const std::string& text) {
    const fs::path p = dir / name;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a run can read it.
    std::ofstream(p) << text;
    return p.string();
  }
};

// Calls parseOptions with an argv built like that of main. The result nullopt means the game
// should go on and run; a number is the code to exit with.
std::optional<int> parse(std::vector<std::string> args, tumbix::Options& o) {
  args.insert(args.begin(), "tumbix");
  // Pointers are collected after the program name has been inserted, because the insertion moves
  // the strings; args must not change from here on.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return tumbix::parseOptions(static_cast<int>(argv.size()), argv.data(), o);
}

// Every option the parser takes, with a value it accepts.
const std::vector<std::vector<std::string>> kOptions = {{"--headless"},
                                                        {"--verbose"},
                                                        {"--frames", "3"},
                                                        {"--scene", "Menu"},
                                                        {"--level", "4"},
                                                        {"--play-code", "TBX1-A"},
                                                        {"--open-link", "TBX1-A"},
                                                        {"--seed", "18446744073709551615"},
                                                        {"--date", "20240229"},
                                                        {"--data-dir", "/tmp/x"},
                                                        {"--content-dir", "/tmp/y"},
                                                        {"--dt", "0.02"},
                                                        {"--size", "390x844"},
                                                        {"--safe-area", "0,44,0,21"},
                                                        {"--screenshot", "a.png"},
                                                        {"--record", "a.replay"},
                                                        {"--replay", "b.replay"},
                                                        {"--set", "/A:B.c=1"},
                                                        {"--trace", "/A:B.c"},
                                                        {"--call", "/A:B.C@4"},
                                                        {"--ads", "fail-show"},
                                                        {"--help"},
                                                        {"--version"}};

// Holds kOptions, the help text and the parser together: each entry has to be listed in the help
// and accepted by the parser with its sample value.
TEST_F(Cli, HelpListsEveryOptionTheParserTakes) {
  const RunResult help = run("--help");
  EXPECT_EQ(help.code, 0);
  for (const auto& opt : kOptions) {
    // The spaces on both sides make this match a whole option name in the listing, so a longer
    // option with the same beginning does not count.
    EXPECT_NE(help.out.find("  " + opt[0] + " "), std::string::npos) << opt[0];
    tumbix::Options o;
    const auto code = parse(opt, o);
    // These two end the program successfully, so the parser returns 0 for them instead of nullopt.
    const bool exits = opt[0] == "--help" || opt[0] == "--version";
    EXPECT_EQ(code, exits ? std::optional<int>(0) : std::nullopt) << opt[0];
  }
  tumbix::Options o;
  ASSERT_EQ(parse({"--seed", "18446744073709551615", "--size", "390x844", "--level", "4", "--date",
                   "20240229", "--record", "r", "--replay", "p", "--screenshot", "s"},
                  o),
            std::nullopt);
  // This is the largest unsigned 64-bit number, which would not survive a detour through a signed
  // or floating-point type.
  EXPECT_EQ(o.seed, 18446744073709551615ull);
  EXPECT_EQ(o.width, 390);
  EXPECT_EQ(o.height, 844);
  EXPECT_EQ(o.level, 4);
  EXPECT_EQ(o.date, "20240229");
  // Each path is a different letter, joined in the order record, replay, screenshot, so two
  // swapped fields would give another string than "rps".
  EXPECT_EQ(o.record + o.replay + o.screenshot, "rps");
}

TEST_F(Cli, SafeAreaTakesFourWholePixelCountsLeftTopRightBottom) {
  tumbix::Options o;
  // All four numbers differ, so exchanging any two sides would show.
  ASSERT_EQ(parse({"--safe-area", "88,0,44,21"}, o), std::nullopt);
  EXPECT_EQ(o.safeArea[0], 88);
  EXPECT_EQ(o.safeArea[1], 0);
  EXPECT_EQ(o.safeArea[2], 44);
  EXPECT_EQ(o.safeArea[3], 21);
  // In order: too few numbers, too many, a negative one, letters, an empty entry among four, and
  // empty text.
  for (const char* v : {"1,2,3", "1,2,3,4,5", "-1,0,0,0", "a,b,c,d", "1,,2,3", ""}) {
    tumbix::Options bad;
    EXPECT_EQ(parse({"--safe-area", v}, bad), std::optional<int>(2)) << v;
  }
}

TEST_F(Cli, UnknownOptionsAndBadValuesExitWithCode2) {
  // Some values have the right shape and are still wrong: 20230229 fails because 2023 is no leap
  // year, while kOptions has 20240229 accepted. The value nan needs its own case because a
  // comparison such as dt <= 0 is false for it.
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"},         {"--frames"},           {"--frames", "-1"},
      {"--frames", "2x"},  {"--date", "20230229"}, {"--date", "today"},
      {"--size", "10x10"}, {"--size", "800"},      {"--seed", "-1"},
      {"--level", "one"},  {"--dt", "0"},          {"--dt", "nan"},
      {"--replay"},        {"--ads", "maybe"},     {"--call"},
      {"--data-dir", ""},  {"--content-dir", ""}};
  for (const auto& args : bad) {
    tumbix::Options o;
    EXPECT_EQ(parse(args, o), std::optional<int>(2)) << args[0];
  }
  // One run of the real binary shows that the parser's 2 becomes the exit code of the process and
  // that the message reaches stderr.
  const RunResult r = run("--headless --no-such-option");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("unknown option --no-such-option"), std::string::npos) << r.err;
}

// A bad command line is told in one line naming the option, its value and what it should be.
TEST_F(Cli, BadCommandLinesSayWhichOptionAndWhatItExpected) {
  const struct {
    std::vector<std::string> args;
    const char* line;
  } cases[] = {
      {{"--bogus"}, "tumbix: unknown option --bogus (see --help)\n"},
      {{"--headless", "--frames"}, "tumbix: --frames needs a number\n"},
      {{"--frames", "2x"}, "tumbix: --frames 2x: expected a whole number >= 0\n"},
      {{"--seed", "-1"}, "tumbix: --seed -1: expected a whole number >= 0\n"},
      {{"--date", "20230229"}, "tumbix: --date 20230229: expected a real date as yyyyMMdd\n"},
      {{"--data-dir", ""}, "tumbix: --data-dir \"\": expected a folder, not empty text\n"},
      {{"--size", "10x10"}, "tumbix: --size 10x10: expected WIDTHxHEIGHT, 16 to 16384 each\n"},
      {{"--ads", "maybe"},
       "tumbix: --ads maybe: expected ok, fail-load, fail-show or close-early\n"},
      {{"--call"}, "tumbix: --call needs PATH:Component.Operation\n"},
  };
  // The whole captured text is compared, so a second message or a missing line end fails as well
  // as a wrong wording.
  for (const auto& c : cases) {
    tumbix::Options o;
    // Capturing has to start before the parse, since parseOptions prints its message itself and
    // returns just the code.
    testing::internal::CaptureStderr();
    const auto code = parse(c.args, o);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
    EXPECT_EQ(code, std::optional<int>(2)) << c.line;
  }
}

// Bad input files and names exit 2, like a bad command line, each with a line that says what is
// wrong; the run starts nothing.
TEST_F(Cli, BadInputsExitWithCode2AndSayWhatIsWrong) {
  // Menu.json is itself created as a folder here, which sets up the case of a folder standing
  // where a file should be.
  fs::create_directories(dir / "content-with-folder/scenes/Menu.json");
  const std::string fixtures = TUMBIX_FIXTURES_DIR "/app";
  fs::create_directories(dir / "loop");
  // The first link, b, points to a, which does not exist yet; the second makes a point back to b
  // and closes the loop. A symbolic link may be created before its target.
  fs::create_symlink(dir / "loop/a", dir / "loop/b");
  fs::create_symlink(dir / "loop/b", dir / "loop/a");
  // Each pair holds the arguments and a piece of text that stderr has to contain. Only a piece is
  // compared, because the full messages may carry more than the test wants to fix.
  const std::pair<std::string, std::string> cases[] = {
      {"--headless --scene NoSuchScene", "NoSuchScene"},
      {"--headless --content-dir " + (dir / "nothing").string(),
       "content folder " + (dir / "nothing").string() + " does not exist"},
      {"--headless --content-dir " + (dir / "content-with-folder").string(),
       "scenes/Menu.json: a folder where a file should be"},
      {"--headless --frames 1 --record " + (dir / "no/such/folder/run.replay").string(),
       "does not exist"},
      {"--headless --frames 1 --record " + dir.string(), "a folder where a file should be"},
      {"--headless --replay " + (dir / "loop/a").string(), "symbolic link loop"},
  };
  for (const auto& [args, says] : cases) {
    const RunResult r = run(args);
    EXPECT_EQ(r.code, 2) << args << "\n" << r.err;
    EXPECT_NE(r.err.find(says), std::string::npos) << args << "\n" << r.err;
  }
}

// One game per data folder: while another process holds the folder's lock, a second copy stops
// at once with a line that says why, and touches nothing; once the lock is free it runs.
TEST_F(Cli, ASecondCopyOnTheSameDataFolderStops) {
  const std::string game =
      "--headless --frames 2 --content-dir " TUMBIX_FIXTURES_DIR "/../../content";
  // This run creates the lock file, which has to exist because the open call below does not pass
  // O_CREAT.
  ASSERT_EQ(run(game).code, 0);
  const fs::path lock = dir / "data/tumbix.lock";
  ASSERT_TRUE(fs::exists(lock));
  // The save is read before the refused start and compared afterwards, to show that the second
  // copy left it alone.
  const auto before = slurp(dir / "data/Tumbix.tbx");
  const int fd = ::open(lock.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  // The test process plays the part of a running game by holding the lock itself. LOCK_NB makes
  // the call fail at once instead of hanging if the first run had left the lock held.
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  const RunResult second = run(game);
  EXPECT_EQ(second.code, 1);
  EXPECT_NE(second.err.find("another copy of the game is running with the data folder"),
            std::string::npos)
      << second.err;
  // Not even a summary is printed, since the copy stops before it plays a frame.
  EXPECT_EQ(second.out, "");
  EXPECT_EQ(slurp(dir / "data/Tumbix.tbx"), before);
  ::close(fd);
  // Closing the descriptor released the lock. The test does not delete the lock file, so it is the
  // lock that stops a start and not the presence of the file.
  EXPECT_EQ(run(game).code, 0);
}

TEST_F(Cli, HeadlessScreenshotWritesAPngOfTheLastFrameWithoutADisplay) {
  const std::string png = (dir / "demo.png").string();
  const RunResult r = run("--headless --scene Demo --frames 3 --size 320x200 --screenshot " + png);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(summary(r)["frames"], 3);
  EXPECT_EQ(summary(r)["scene"], "Demo");
  const std::string bytes = slurp(png);
  // A PNG begins with an 8-byte signature, followed by the length and the type of the IHDR chunk
  // at 4 bytes each. That puts the width at byte 16 and the height at byte 20, so both can be read
  // once 24 bytes are there.
  ASSERT_GT(bytes.size(), 24u);
  // Byte 0 of the signature is not a letter; the name follows it in bytes 1 to 3.
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  // PNG stores numbers with the highest byte first: the width 320 is 0, 0, 1, 64, or 256 + 64. The
  // casts to unsigned char keep a byte above 127 from spreading its sign into the higher bits.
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
  // A screenshot path that cannot be written gives 1, whereas a --record path in a folder that
  // does not exist gives 2 in the test of bad inputs.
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
  // Reading the recording back with the engine's own loader shows that scene, seed, date and frame
  // count were stored in it, which is why the replay below is given none of them.
  ASSERT_TRUE(eng::loadReplay(rec, r, error)) << error;
  EXPECT_EQ(r.frames, 30);
  EXPECT_EQ(r.seed, 9u);
  EXPECT_EQ(r.scene, "Demo");
  EXPECT_EQ(r.date, "20240115");

  const RunResult again = run("--headless --replay " + rec);
  ASSERT_EQ(again.code, 0) << again.err;
  // The whole summary has to match, so a result that depended on something outside the recording,
  // such as the real date, would show up here.
  EXPECT_EQ(summary(again), summary(first));

  // The input at frame 2 just has to be accepted; both expectations concern the frame count and
  // the scene.
  const auto pass = write("pass.replay",
                          "tumbix-replay 1\nscene Demo\nframes 5\n"
                          "expect frames == 5\nexpect scene == Demo\n"
                          "frame 2\nkey down space\npointer down 0 10 10\n");
  EXPECT_EQ(run("--headless --replay " + pass).code, 0);
  // A run of 5 frames does not satisfy frames > 5. The run itself works, and code 3 separates this
  // outcome from a start that was refused or a run that broke.
  const auto fail = write("fail.replay",
                          "tumbix-replay 1\nscene Demo\nframes 5\n"
                          "expect frames > 5\n");
  const RunResult failed = run("--headless --replay " + fail);
  EXPECT_EQ(failed.code, 3);
  EXPECT_NE(failed.err.find("expectation failed: frames > 5: got 5"), std::string::npos)
      << failed.err;
}

TEST_F(Cli, BadReplayFileIsAClearErrorNamingFileAndLine) {
  // The word jump stands on the fourth line, after the header, the frame count and the frame
  // entry, so the reported number counts from 1 and includes the header.
  const auto bad = write("bad.replay", "tumbix-replay 1\nframes 5\nframe 2\njump now\n");
  const RunResult r = run("--headless --replay " + bad);
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find(bad + ": line 4: unknown entry \"jump\""), std::string::npos) << r.err;
  // Empty stdout means there was no summary, so the file was refused before a run could finish.
  EXPECT_EQ(r.out, "");
  const RunResult missing = run("--headless --replay " + (dir / "none.replay").string());
  EXPECT_EQ(missing.code, 2);
  EXPECT_NE(missing.err.find("cannot read the file"), std::string::npos);
}

// The shipped game, for the inspection options.
const std::string kShipped = std::string(TUMBIX_FIXTURES_DIR) + "/../../content";
// Object names from the root down, joined by slashes, as the inspection options expect them.
const std::string kPlayer = "/LevelManager/Level01/Player";

// The trace lines of a run, by trace probe: frame -> value.
std::map<std::string, std::map<long long, nlohmann::json>> traces(const RunResult& r) {
  std::map<std::string, std::map<long long, nlohmann::json>> out;
  std::istringstream in(r.out);
  std::string line;
  while (std::getline(in, line)) {
    // With its third argument false, parse returns a discarded value instead of throwing, so
    // output that is not JSON is passed over. The summary is passed over as well, because it has
    // no trace key.
    const auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_object() && j.contains("trace"))
      out[j["trace"].get<std::string>()][j["frame"].get<long long>()] = j["value"];
  }
  return out;
}

// From the menu into level 1 by its level button, then a restart: the player of each scene is
// traced from its first frame, and nothing is printed while there is none.
TEST_F(Cli, TracesReachSpawnedObjectsAndLaterScenesAndSetsWaitForTheirFrame) {
  const std::string at = kPlayer + ":Transform.localPosition";
  // Frame 10 opens the level, frame 30 changes the speed and frame 50 reloads the scene. The specs
  // are in single quotes to reach the game unchanged by the shell.
  const RunResult r =
      run("--headless --frames 80"
          " --call '/LevelSelectCanvas/Viewport/Pager/Page0/Level1:LoadLevel.Level@10'"
          " --call '/MainCamera:GameMaster.ReloadScene@50'"
          " --set '" +
              kPlayer +
              ":CharacterController2D.speed@30=4.5'"
              " --trace '" +
              at + "' --trace '" + kPlayer + ":CharacterController2D.speed'",
          kShipped);
  ASSERT_EQ(r.code, 0) << r.err;
  const auto t = traces(r);
  const auto& pos = t.at(at);
  EXPECT_EQ(pos.begin()->first, 11) << "the menu has no player; level 1 starts at frame 11";
  EXPECT_FALSE(pos.count(50)) << "the restart removes the player at the end of frame 50";
  ASSERT_TRUE(pos.count(51));
  EXPECT_EQ(pos.at(51), pos.at(11)) << "the new player, at the spawn point";
  // The 80 frames less the 10 spent in the menu and less frame 50, which ends without a player,
  // leave 69 trace lines.
  EXPECT_EQ(pos.size(), 80u - 10 - 1);
  const auto& speed = t.at(kPlayer + ":CharacterController2D.speed");
  EXPECT_EQ(speed.at(29), 9.0);
  EXPECT_EQ(speed.at(30), 4.5) << "set before frame 30";
  EXPECT_EQ(speed.at(51), 9.0) << "the new player has the template's speed";
  // The summary tells where the player is and how it moves.
  const auto s = summary(r);
  // The summary gives a world position and the trace a position inside the level, so a traced x of
  // 250 has to appear as 2.5.
  EXPECT_EQ(s["playerX"], pos.at(80)[0].get<double>() / 100) << "level roots are at scale 0.01";
  EXPECT_TRUE(s["playerVelocityX"].is_number());
  EXPECT_TRUE(s["playerVelocityY"].is_number());
  const RunResult menu = run("--headless --frames 2", kShipped);
  EXPECT_FALSE(summary(menu).contains("playerX")) << "no player in the menu";
}

TEST_F(Cli, InspectionSpecsFailAtStartOrWhenNeverApplied) {
  // The code tells the two kinds of failure apart: 2 for a name that does not exist or a value the
  // field refuses, 1 for a well-formed spec that met no object or no frame to act on. The run has
  // 3 frames, so @9 is out of reach.
  struct Case {
    const char* args;
    int code;
    const char* error;
  } cases[] = {
      {"--trace '/A:Nope.x'", 2, "tumbix: --trace /A:Nope.x: no component type Nope"},
      {"--set '/A:Camera.nope=1'", 2, "tumbix: --set /A:Camera.nope=1: Camera has no field"},
      {"--call '/A:GameMaster.Jumpp'", 2, "GameMaster has no operation \"Jumpp\""},
      {"--set '/MainCamera:Camera.size@2=big'", 2,
       "tumbix: --set /MainCamera:Camera.size@2=big: expected float"},
      {"--call '/Nowhere:GameMaster.Jump'", 1,
       "tumbix: --call /Nowhere:GameMaster.Jump: never applied: no object at \"/Nowhere\""},
      {"--set '/MainCamera:Camera.size@9=3'", 1, "never applied: the run ended before frame 9"},
  };
  for (const Case& c : cases) {
    const RunResult r =
        run(std::string("--headless --scene GamePlay --frames 3 ") + c.args, kShipped);
    EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << c.args << "\n" << r.err;
  }
}

// The 5-diamond advert of the reload window asked for at frame 10, 7 s before the end: only a
// filled advert watched to its end pays, and otherwise the request stays open.
TEST_F(Cli, AdvertOutcomesAreChosenOnTheCommandLineOrInTheReplay) {
  // diamonds is the total in the summary, and pending is the requestReward flag as traced at the
  // last frame.
  struct Case {
    const char* ads;
    int diamonds;
    bool pending;
  } cases[] = {{"ok", 5, false},
               {"fail-load", 0, true},
               {"fail-show", 0, true},
               {"close-early", 0, true},
               {"", 0, true}};  // filled, but nobody closes it
  for (const Case& c : cases) {
    // Each case starts without a save, or the 5 diamonds paid in the first one would still be in
    // the totals of the others.
    fs::remove_all(dir / "data");
    // The empty entry leaves the option off altogether instead of passing an empty value.
    const std::string ads = *c.ads ? std::string("--ads ") + c.ads : "";
    const RunResult r = run("--headless --scene GamePlay --level 0 --frames 420 " + ads +
                                " --call '/MainCamera:GameMaster.RequestReward@10'"
                                " --trace '/MainCamera:GameMaster.requestReward@420'",
                            kShipped);
    ASSERT_EQ(r.code, 0) << c.ads << "\n" << r.err;
    EXPECT_EQ(summary(r)["diamonds"], c.diamonds) << c.ads;
    // A trace is labelled with its spec as given, so the key includes @420. That suffix starts the
    // trace at the last frame, which leaves a single value to read.
    EXPECT_EQ(traces(r)["/MainCamera:GameMaster.requestReward@420"][420], c.pending) << c.ads;
  }
  fs::remove_all(dir / "data");
  // The replay asks for fail-show and the command line below for ok. If the command line won, 5
  // diamonds would be paid, the expectation would fail and the exit code would be 3.
  const auto replay = write("ads.replay",
                            "tumbix-replay 1\nscene GamePlay\nlevel 0\nads fail-show\nframes 420\n"
                            "expect diamonds == 0\n");
  const RunResult r = run("--headless --replay " + replay + " --ads ok" +
                              " --call '/MainCamera:GameMaster.RequestReward@10'",
                          kShipped);
  EXPECT_EQ(r.code, 0) << "the replay's own outcome wins\n" << r.err;
}

TEST_F(Cli, DateAppliesToAReplayWithoutOne) {
  // The suffix @3 starts the trace at the last frame of these runs and is also part of its label.
  const std::string today = "/GameData:SaveData.curDate@3";
  const auto none = write("none.replay", "tumbix-replay 1\nframes 3\n");
  const auto own = write("own.replay", "tumbix-replay 1\ndate 20230301\nframes 3\n");
  // Both runs are given 20240115 on the command line: the file without a date takes it over, the
  // other keeps its own 20230301.
  for (auto [file, date] : {std::pair{none, "20240115"}, {own, "20230301"}}) {
    // Removes the save of the previous run, so that its stored date cannot influence this one.
    fs::remove_all(dir / "data");
    const RunResult r =
        run("--headless --replay " + file + " --date 20240115 --trace '" + today + "'", kShipped);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(traces(r)[today][3], date) << file;
  }
}

// Level 1 played to three stars and left by its next-level control, twice: the second time is
// a replay of a 3-star level, which shows and pays 1 diamond.
TEST_F(Cli, ASecondCompletionPaysTheRecordRewardItShows) {
  // The recording's expect lines are left out, because the same text is played twice with
  // different results and a failed expectation would exit with 3. Comparing rfind at position 0
  // tests whether a line starts with the word.
  std::istringstream in(slurp(kShipped + "/replays/Level01-next.replay"));
  std::string text, line;
  while (std::getline(in, line))
    if (line.rfind("expect ", 0) != 0) text += line + "\n";
  const std::string replay = write("next.replay", text);
  const RunResult first = run("--headless --replay " + replay, kShipped);
  ASSERT_EQ(first.code, 0) << first.err;
  EXPECT_EQ(summary(first)["diamonds"], 5);
  EXPECT_EQ(summary(first)["starsTotal"], 3);
  // The data folder is kept on purpose: this run has to find the 3 stars the first one saved, so
  // that it counts as a repeat and adds 1 to the 5 diamonds.
  const RunResult second = run("--headless --replay " + replay, kShipped);
  ASSERT_EQ(second.code, 0) << second.err;
  EXPECT_EQ(summary(second)["diamonds"], 5 + 1);
}

TEST_F(Cli, APlayCodePlaysItsLevelAtOnceAndABrokenOneSaysWhatIsWrong) {
  // The code is made by the game's own encoder, so the test follows any change of the format.
  game::making::LevelPlan plan = game::making::newPlan("Cli level", 2);
  const std::string code = game::making::encodeShareCode(plan);
  const RunResult ok = run("--headless --frames 30 --play-code " + code, kShipped);
  ASSERT_EQ(ok.code, 0) << ok.err;
  EXPECT_EQ(summary(ok)["scene"], "GamePlay");
  EXPECT_EQ(summary(ok)["madeLevel"], "Cli level");
  EXPECT_EQ(summary(ok)["wobblets"], 1);
  // A link to the level works the same; a code with one character changed is refused.
  const RunResult link = run(
      "--headless --frames 5 --play-code 'https://example.org/?level=" + code + "&x=1'", kShipped);
  EXPECT_EQ(link.code, 0) << link.err;
  std::string broken = code;
  // Picking the new letter by the old one guarantees a change: A becomes B, and anything else
  // becomes A.
  broken[10] = broken[10] == 'A' ? 'B' : 'A';
  const RunResult bad = run("--headless --frames 5 --play-code " + broken, kShipped);
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.err.find("--play-code: the code is damaged"), std::string::npos) << bad.err;
  // The level is kept, once however often it is opened.
  EXPECT_TRUE(fs::is_regular_file(dir / "data" / "levels" / "Cli level.json"));
  // The level was opened twice, by its code and by a link, and the damaged code was refused, so
  // one file is the right number.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "data" / "levels"), {}), 1);
  // From a page address a broken code leaves the player in the menu.
  const RunResult page = run("--headless --frames 5 --open-link " + broken, kShipped);
  // The same text that ends the run with 2 under --play-code is tolerated here, and the run goes
  // on to its normal end.
  EXPECT_EQ(page.code, 0) << page.err;
  EXPECT_EQ(summary(page)["scene"], "Menu");
}

TEST(Summary, NonFiniteNumbersPrintAsTheirNames) {
  // JSON has no way to write NaN or infinity, and nlohmann would print each as null, losing which
  // one it was. The values sit at the top, in an object and in a list to show that the replacement
  // goes down through both, while 3 and 1.5 stay numbers.
  nlohmann::json j{{"score", 3},
                   {"speed", std::nan("")},
                   {"nested", {{"hi", INFINITY}, {"list", {1.5, -INFINITY}}}}};
  tumbix::makeJsonSafe(j);
  // The keys come out in alphabetical order, since nlohmann::json sorts objects by default, and
  // not in the order written above.
  EXPECT_EQ(j.dump(),
            R"({"nested":{"hi":"Infinity","list":[1.5,"-Infinity"]},"score":3,"speed":"NaN"})");
}

}  // namespace
