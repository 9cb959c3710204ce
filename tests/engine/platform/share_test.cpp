/*
 * Exercises sharing and the short notices that tell the player about it. Sharing a text records it
 * and posts a notice in the same world, while the clipboard is checked with SDL video running. The
 * notice tests drive time through world frames and count posts per text, with fresh worlds so that
 * nothing carries over.
 */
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
  eng::World world;
  ShareSheet& sheet = ShareSheet::of(world);
  // Were this text run through a shell, the $( ) or the backticks would create the files ran and
  // ran2, whose absence is checked below.
  const std::string text = "Play Tumbix! $(touch " + (tmp / "ran") + ") `touch " + (tmp / "ran2") +
                           "`; echo 'quoted' \"double\" \\ \n second line ✓";
  sheet.share(text);
  EXPECT_EQ(sheet.lastShared(), text);
  EXPECT_FALSE(std::filesystem::exists(tmp / "ran"));
  EXPECT_FALSE(std::filesystem::exists(tmp / "ran2"));
  const auto& shown = Notices::of(world).shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Copied");
}

TEST(Share, GoesToTheClipboardWhenVideoIsUp) {
  // SDL picks its video driver at initialisation, so the variable has to be set first.
  EnvVar driver("SDL_VIDEODRIVER", "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
  eng::World world;
  ShareSheet::of(world).share("https://example.org/tumbix \"5 stars\"");
  char* got = SDL_GetClipboardText();
  EXPECT_STREQ(got, "https://example.org/tumbix \"5 stars\"");
  SDL_free(got);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(Notices, CountDownInRealTimeEvenWhenThePauseStopsTheGame) {
  eng::World world;
  installPlatformSystems(world);
  world.time().setTimeScale(0);
  Notices& notices = Notices::of(world);
  notices.post("Copied");  // 2 s
  // Three frames take 1.5 s off the 2 s although game time stands still; the fourth takes the last
  // 0.5 s.
  for (int i = 0; i < 3; ++i) world.frame(0.5f);
  ASSERT_EQ(notices.shown().size(), 1u);
  EXPECT_FLOAT_EQ(notices.shown()[0].secondsLeft, 0.5f);
  world.frame(0.5f);
  EXPECT_TRUE(notices.shown().empty());

  for (int i = 0; i < 6; ++i) notices.post(std::string("n").append(std::to_string(i)), 1);
  ASSERT_EQ(notices.shown().size(), 4u);  // the latest few
  EXPECT_EQ(notices.shown().front().text, "n2");
  EXPECT_EQ(notices.shown().back().text, "n5");
  // Counts posts by text, and outlives the notice itself, which ran out above.
  EXPECT_EQ(notices.posted().at("Copied"), 1);
}

// Each world tells its own player: a second world (a second test) sees none of the first one's
// notices, and a failed write is told once until a write succeeds again.
TEST(Notices, BelongToTheirWorldAndTellAFailedWriteOnce) {
  eng::World first, second;
  Notices& told = Notices::of(first);
  told.writeFailed();
  told.writeFailed();
  EXPECT_EQ(told.posted().at(kSaveFailedNotice), 1);
  told.writeSucceeded();
  told.writeFailed();
  EXPECT_EQ(told.posted().at(kSaveFailedNotice), 2);
  EXPECT_TRUE(Notices::of(second).posted().empty());
}

}  // namespace
