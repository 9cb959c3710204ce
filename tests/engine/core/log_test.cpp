/*
 * Checks where log lines go: to stderr while no Capture lives, and otherwise into each living
 * Capture, with stderr quiet unless one echoes. A captured line holds its bare text and its level
 * apart; the "error: " prefix appears only on stderr.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using eng::log::Capture;
using eng::log::Level;

std::vector<std::string> texts(const Capture& c) {
  std::vector<std::string> out;
  for (const auto& l : c.lines()) out.push_back(l.text);
  return out;
}

TEST(Log, WithoutACaptureLinesGoToStderrAsAlways) {
  testing::internal::CaptureStderr();
  eng::log::info("plain");
  eng::log::error("broken");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "plain\nerror: broken\n");
}

TEST(Log, CapturesNestAndEachKeepsOnlyWhatWasWrittenWhileItLived) {
  testing::internal::CaptureStderr();
  Capture outer;
  eng::log::info("before");
  {
    const Capture inner{Capture::Echo::On};
    eng::log::error("during");
    EXPECT_EQ(texts(inner), (std::vector<std::string>{"during"}));
    EXPECT_EQ(inner.lines()[0].level, Level::Error);
  }
  eng::log::info("after");  // the inner one is gone; the outer one is quiet again
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "error: during\n");
  EXPECT_EQ(texts(outer), (std::vector<std::string>{"before", "during", "after"}));
  // take hands the lines over and leaves the capture empty.
  EXPECT_EQ(outer.take().size(), 3u);
  EXPECT_TRUE(outer.lines().empty());
}

TEST(Log, KeepsTheNewestThousandLinesFromEveryThread) {
  const Capture c;
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([t] {
      for (int i = 0; i < 300; ++i) eng::log::info(std::to_string(t) + ":" + std::to_string(i));
    });
  // Joining first makes "last" the newest line. With it 4 * 300 + 1 = 1201 lines were written, so
  // the oldest 201 have been dropped.
  for (auto& w : writers) w.join();
  eng::log::info("last");
  const auto lines = c.lines();
  ASSERT_EQ(lines.size(), 1000u);
  EXPECT_EQ(lines.back().text, "last");
}

}  // namespace
