#include "engine/input/input.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace {

using eng::Input;
using eng::PointerSample;

struct Frame {
  std::vector<std::pair<const char*, bool>> feed;  // key, down
  bool down, held, up;                             // what "space" reads during the frame
};

TEST(Input, KeyDownHeldAndUpFollowTheFramesTheyWereFedIn) {
  eng::World w;
  Input& in = Input::install(w);
  const Frame frames[] = {
      {{}, false, false, false},
      {{{"space", true}}, true, true, false},                   // pressed
      {{}, false, true, false},                                 // still held
      {{{"space", true}}, false, true, false},                  // a repeat press is not news
      {{{"space", false}}, false, false, true},                 // released
      {{}, false, false, false},                                // gone
      {{{"space", true}, {"space", false}}, true, true, true},  // a tap inside one frame
      {{}, false, false, false},
      {{{"space", false}}, false, false, false},  // releasing a free key: nothing
  };
  int n = 0;
  for (const Frame& f : frames) {
    for (auto [key, down] : f.feed) down ? in.pressKey(key) : in.releaseKey(key);
    w.frame(1.0f / 60);
    SCOPED_TRACE("frame " + std::to_string(++n));
    EXPECT_EQ(in.keyDown("space"), f.down);
    EXPECT_EQ(in.keyHeld("space"), f.held);
    EXPECT_EQ(in.keyUp("space"), f.up);
    EXPECT_FALSE(in.keyHeld("left"));
  }
}

TEST(Input, KeysAreIndependentAndTheirEventsKeepTheFedOrder) {
  eng::World w;
  Input& in = Input::install(w);
  in.pressKey("left");
  in.pressKey("space");
  in.releaseKey("left");
  ASSERT_EQ(in.pendingKeys().size(), 3u);
  w.frame(0.02f);
  EXPECT_TRUE(in.pendingKeys().empty());
  const std::vector<eng::KeyEvent> want{{"left", true}, {"space", true}, {"left", false}};
  EXPECT_EQ(in.keyEvents(), want);
  EXPECT_TRUE(in.keyHeld("space"));
  EXPECT_TRUE(in.keyUp("left"));
  w.frame(0.02f);
  EXPECT_TRUE(in.keyEvents().empty());
  EXPECT_TRUE(in.keyHeld("space"));
  EXPECT_FALSE(in.keyHeld("left"));
}

TEST(Input, PointersFedBetweenFramesBelongToTheNextFrameOnly) {
  eng::World w;
  Input& in = Input::install(w);
  EXPECT_EQ(&Input::install(w), &in);  // installing twice keeps one
  in.addPointer({PointerSample::Down, 0, {10, 20}});
  in.addPointer({PointerSample::Move, 0, {15, 20}});
  EXPECT_TRUE(in.pointers().empty());
  w.frame(0.02f);
  ASSERT_EQ(in.pointers().size(), 2u);
  EXPECT_EQ(in.pointers()[1].kind, PointerSample::Move);
  EXPECT_EQ(in.pointers()[1].position, (eng::Vec2{15, 20}));
  w.frame(0.02f);
  EXPECT_TRUE(in.pointers().empty());
}

}  // namespace
