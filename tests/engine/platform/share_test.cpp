#include "engine/platform/share.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/world.h"
#include "engine/platform/env_var.h"
#include "engine/platform/notices.h"
#include "engine/platform/platform_systems.h"
#include "engine/platform/temp_dir.h"

using namespace eng::platform;

namespace {

TEST(Share, TheTextIsKeptAsTextAndACopiedNoticeShows) {
  TempDir tmp;
  clearNotices();
  const std::string text = "Play Tumbix! $(touch " + (tmp / "ran") + ") `touch " + (tmp / "ran2") +
                           "`; echo 'quoted' \"double\" \\ \n second line ✓";
  share(text);
  EXPECT_EQ(lastShared(), text);
  EXPECT_FALSE(std::filesystem::exists(tmp / "ran"));
  EXPECT_FALSE(std::filesystem::exists(tmp / "ran2"));
  ASSERT_EQ(notices().size(), 1u);
  EXPECT_EQ(notices()[0].text, "Copied");
}

TEST(Share, GoesToTheClipboardWhenVideoIsUp) {
  EnvVar driver("SDL_VIDEODRIVER", "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
  share("https://example.org/tumbix \"5 stars\"");
  char* got = SDL_GetClipboardText();
  EXPECT_STREQ(got, "https://example.org/tumbix \"5 stars\"");
  SDL_free(got);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(Notices, CountDownInRealTimeEvenWhenThePauseStopsTheGame) {
  clearNotices();
  eng::World world;
  installPlatformSystems(world);
  world.time().setTimeScale(0);
  postNotice("Copied");  // 2 s
  for (int i = 0; i < 3; ++i) world.frame(0.5f);
  ASSERT_EQ(notices().size(), 1u);
  EXPECT_FLOAT_EQ(notices()[0].secondsLeft, 0.5f);
  world.frame(0.5f);
  EXPECT_TRUE(notices().empty());

  for (int i = 0; i < 6; ++i) postNotice(std::string("n").append(std::to_string(i)), 1);
  ASSERT_EQ(notices().size(), 4u);  // the latest few
  EXPECT_EQ(notices().front().text, "n2");
  EXPECT_EQ(notices().back().text, "n5");
  clearNotices();
}

}  // namespace
