#include "engine/platform/settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"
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
    ASSERT_EQ(errors.size(), 1u) << c.text;
    EXPECT_NE(errors[0].find("/cfg/settings.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.mention), std::string::npos) << errors[0];
    EXPECT_EQ(s.bannerAdUnitId, Settings{}.bannerAdUnitId) << c.text;
    EXPECT_EQ(s.rewardedAdUnitId, Settings{}.rewardedAdUnitId) << c.text;
  }
}

TEST(Settings, ReadFromTheSettingsFolder) {
  TempDir dir;
  setConfigDir(dir.path());
  eng::log::Capture logged;
  reloadSettings();  // no file: defaults, silently
  EXPECT_EQ(settings().bannerAdUnitId, Settings{}.bannerAdUnitId);
  EXPECT_TRUE(logged.lines().empty());

  std::ofstream(dir / "settings.json") << R"({"bannerAdUnitId": "b-1", "rewardedAdUnitId": "r-2"})";
  reloadSettings();
  EXPECT_EQ(settings().bannerAdUnitId, "b-1");
  EXPECT_EQ(settings().rewardedAdUnitId, "r-2");

  std::ofstream(dir / "settings.json") << "{ broken";
  reloadSettings();
  EXPECT_EQ(settings().bannerAdUnitId, Settings{}.bannerAdUnitId);
  ASSERT_EQ(logged.lines().size(), 1u);
  EXPECT_NE(logged.lines()[0].text.find(dir / "settings.json"), std::string::npos);

  setConfigDir("");
  reloadSettings();
}

}  // namespace
