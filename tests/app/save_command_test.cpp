/*
 * Checks the JSON line that shows a saved PlayerData, first from the formatting function alone and
 * then from the whole command. The plain tests hand a PlayerData to playerDataJson and look at
 * field order, float text and escaping. The fixture tests write bytes into a temporary folder,
 * pass the path to runTumbix, and compare the exit code and the captured streams. Good data goes
 * through encodedSize and encode first, so that test rests on the codec too.
 */
#include "app/save_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "app/app.h"
#include "game/progress/save_bytes.h"
#include "game/progress/save_codec.h"

namespace {

namespace fs = std::filesystem;
using game::PlayerData;

TEST(SaveShowJson, PrintsTheSixFieldsInFileOrder) {
  const PlayerData d{"20240101", -12, 0.8f, 1.0f, std::nullopt, 3};
  EXPECT_EQ(tumbix::playerDataJson(d),
            R"({"lastCheckDate":"20240101","diamonds":-12,"musicVol":0.8,"sfxVol":1,)"
            R"("curDate":null,"dailyStreak":3})");
}

TEST(SaveShowJson, FloatsAreShortestTextThatReadsBackExactly) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float value;
    const char* json;
  };
  // As a float, 1/3 needs eight digits to come back unchanged, while the smallest denormal needs
  // just one. NaN and the infinities have no number form in JSON, so they are expected as quoted
  // strings.
  const Case cases[] = {
      {0.1f, "0.1"},
      {1.0f / 3.0f, "0.33333334"},
      {0.0f, "0"},
      {-0.0f, "-0"},
      {16777216.0f, "16777216"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {std::numeric_limits<float>::quiet_NaN(), "\"NaN\""},
      {inf, "\"Infinity\""},
      {-inf, "\"-Infinity\""},
  };
  for (const Case& c : cases) {
    const PlayerData d{std::nullopt, 0, c.value, 0.0f, std::nullopt, 0};
    const std::string line = tumbix::playerDataJson(d);
    ASSERT_TRUE(nlohmann::json::accept(line)) << line;
    // 11 is the length of "musicVol": with its quotes and colon; the value then runs up to the
    // next comma.
    const std::size_t at = line.find("\"musicVol\":") + 11;
    const std::string text = line.substr(at, line.find(',', at) - at);
    EXPECT_EQ(text, c.json);
    if (std::isfinite(c.value)) {
      // Bits are compared because -0 == 0 would hide a lost sign.
      EXPECT_EQ(save_test::bits(std::strtof(text.c_str(), nullptr)), save_test::bits(c.value))
          << text;
    }
  }
}

// The byte FF cannot occur in UTF-8, so it must come out as U+FFFD, which is the bytes EF BF BD.
TEST(SaveShowJson, TextIsEscapedAndInvalidUtf8Replaced) {
  const PlayerData d{"a\"b\\c\n", 0, 0, 0, "\xFF", 0};
  const auto j = nlohmann::json::parse(tumbix::playerDataJson(d));
  EXPECT_EQ(j["lastCheckDate"], "a\"b\\c\n");
  EXPECT_EQ(j["curDate"], "\xEF\xBF\xBD");
}

struct Result {
  int code;
  std::string out, err;
};

Result runTumbix(std::vector<std::string> args) {
  args.insert(args.begin(), "tumbix");
  std::vector<char*> argv;
  // The pointers lead into the strings of args, so args must not change after this loop.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int code = tumbix::runApp(static_cast<int>(args.size()), argv.data());
  std::string out = testing::internal::GetCapturedStdout();
  std::string err = testing::internal::GetCapturedStderr();
  return {code, out, err};
}

class SaveShowCommand : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's in place, so dir_ is taken from tmpl only
    // afterwards.
    std::string tmpl = (fs::temp_directory_path() / "tumbix-show-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string put(const char* name, const save_test::Bytes& bytes) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return p.string();
  }

  fs::path dir_;
};

TEST_F(SaveShowCommand, PrintsOneLineAndExitsZero) {
  const PlayerData d{std::nullopt, 250, 0.5f, std::numeric_limits<float>::quiet_NaN(),
                     "20240501",   5};
  save_test::Bytes bytes(game::save_codec::encodedSize(d));
  game::save_codec::encode(d, bytes);
  const Result r = runTumbix({"save", "show", put("ok.tbx", bytes)});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out,
            "{\"lastCheckDate\":null,\"diamonds\":250,\"musicVol\":0.5,\"sfxVol\":\"NaN\","
            "\"curDate\":\"20240501\",\"dailyStreak\":5}\n");
  EXPECT_EQ(r.err, "");
}

// A bad input file, like a bad command line, exits 2. A FIFO or a device is refused at once,
// never waited on.
TEST_F(SaveShowCommand, AnUnreadableFileGivesOneLineReasonAndExitTwo) {
  const std::string fifo = (dir_ / "fifo.tbx").string();
  // Nothing ever writes to this FIFO, so a plain blocking open would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::vector<std::string> files = {
      put("empty.tbx", {}),
      put("short.tbx", save_test::prelude().b),
      (dir_ / "missing.tbx").string(),
      dir_.string(),
      fifo,
      "/dev/zero",
  };
  for (const auto& f : files) {
    const Result r = runTumbix({"save", "show", f});
    EXPECT_EQ(r.code, 2) << f;
    EXPECT_EQ(r.out, "") << f;
    ASSERT_FALSE(r.err.empty()) << f;
    // The first newline is also the last character, so the message is exactly one line.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_NE(r.err.find(f), std::string::npos) << r.err;
  }
  // files[1] is short.tbx, which stops after the prelude; the reason must give the offset where
  // the data ran out.
  EXPECT_NE(runTumbix({"save", "show", files[1]}).err.find("byte 195: file ends early"),
            std::string::npos);
}

TEST_F(SaveShowCommand, WrongUsageExitsTwo) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"save"}, {"save", "show"}, {"save", "list", "x"}, {"save", "show", "a", "b"}}) {
    const Result r = runTumbix(args);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("usage: tumbix save show FILE"), std::string::npos);
  }
}

}  // namespace
