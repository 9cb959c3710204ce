/*
 * Checks how settings are parsed from text and how a world comes by them. The first two tests hand
 * text straight to parseSettings and look at the values and the error list; the last goes through
 * a world's config folder and the log. A default-built Settings is the yardstick throughout, so a
 * change of the default ids needs no change here.
 */
#include "engine/platform/settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/temp_dir.h"

using namespace eng::platform;

namespace {

TEST(Settings, DefaultsFillWhatTheFileDoesNotSay) {
  std::vector<std::string> errors;
  const Settings none = parseSettings("{}", "s.json", errors);
  EXPECT_EQ(none.bannerAdUnitId, Settings{}.bannerAdUnitId);
  EXPECT_EQ(none.rewardedAdUnitId, Settings{}.rewardedAdUnitId);
  const Settings one = parseSettings(R"({"rewardedAdUnitId": "unit/42"})", "s.json", errors);
  EXPECT_EQ(one.bannerAdUnitId, Settings{}.bannerAdUnitId);
  EXPECT_EQ(one.rewardedAdUnitId, "unit/42");
  EXPECT_TRUE(errors.empty());
}

TEST(Settings, BrokenFilesAndValuesAreReportedAndDefaulted) {
  struct Case {
    const char* text;
    const char* mention;
  };
  // Each text has one thing wrong. 1e999 is too big for a double and makes the whole file
  // unreadable, so the good banner id beside it is dropped too.
  const Case cases[] = {
      {"{\"bannerAdUnitId\": \"b\",", "not valid JSON"},
      {R"({"bannerAdUnitId": "b", "x": 1e999})", "not valid JSON"},
      {"[1, 2]", "expected a JSON object"},
      {R"({"bannerAdUnitId": 7})", "\"bannerAdUnitId\" must be a non-empty string"},
      {R"({"rewardedAdUnitId": ""})", "\"rewardedAdUnitId\" must be a non-empty string"},
      {R"({"bannerAdUnit": "typo"})", "unknown setting \"bannerAdUnit\""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    const Settings s = parseSettings(c.text, "/cfg/settings.json", errors);
    // Fatal, because errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u) << c.text;
    EXPECT_NE(errors[0].find("/cfg/settings.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.mention), std::string::npos) << errors[0];
    EXPECT_EQ(s.bannerAdUnitId, Settings{}.bannerAdUnitId) << c.text;
    EXPECT_EQ(s.rewardedAdUnitId, Settings{}.rewardedAdUnitId) << c.text;
  }
}

TEST(Settings, EachWorldReadsItsSettingsFolder) {
  TempDir dir, other;
  eng::log::Capture logged;
  // The folder is set before the first settings() call, since a world reads its file once and then
  // hands out the same object. Returns a copy, as the world dies with the call.
  auto settingsIn = [](const std::string& folder) {
    eng::World world;
    Folders::of(world).setConfig(folder);
    const Settings s = settings(world);
    EXPECT_EQ(&settings(world), &settings(world)) << "read once";
    return s;
  };
  EXPECT_EQ(settingsIn(dir.path()).bannerAdUnitId, Settings{}.bannerAdUnitId);  // no file
  EXPECT_TRUE(logged.lines().empty()) << "a missing file is no error";

  // The unnamed streams close at the end of their statements, so both files are complete before
  // they are read.
  std::ofstream(dir / "settings.json") << R"({"bannerAdUnitId": "b-1", "rewardedAdUnitId": "r-2"})";
  std::ofstream(other / "settings.json") << "{ broken";
  const Settings read = settingsIn(dir.path());
  EXPECT_EQ(read.bannerAdUnitId, "b-1");
  EXPECT_EQ(read.rewardedAdUnitId, "r-2");
  EXPECT_TRUE(logged.lines().empty());

  EXPECT_EQ(settingsIn(other.path()).bannerAdUnitId, Settings{}.bannerAdUnitId);
  ASSERT_EQ(logged.lines().size(), 1u);
  EXPECT_NE(logged.lines()[0].text.find(other / "settings.json"), std::string::npos);
}

}  // namespace
