/*
 * Checks how input fed between frames becomes readable state when World::frame runs. The tests
 * install an Input into their own World, feed key changes or pointer samples, run a frame and then
 * read. Fed input waits in a queue until that frame; down, up, the event list and the pointer
 * samples then last for one frame, while held stays true until a release has been processed.
 */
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
  // The rows run in order on one Input, so a row's result depends on those before it: the repeat
  // press is ignored because an earlier row left the key held.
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
      {{{"space", true}}, true, true, false},
      {{{"space", false}, {"space", true}}, true, true, true},  // let go and pressed again
      {{}, false, true, false},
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
  // Running the frame moves the queue into keyEvents, so nothing is left pending to be delivered
  // twice.
  EXPECT_TRUE(in.pendingKeys().empty());
  const std::vector<eng::KeyEvent> want{{"left", true}, {"space", true}, {"left", false}};
  EXPECT_EQ(in.keyEvents(), want);
  EXPECT_TRUE(in.keyHeld("space"));
  // "left" went down and up within one frame, yet its release is still reported.
  EXPECT_TRUE(in.keyUp("left"));
  w.frame(0.02f);
  EXPECT_TRUE(in.keyEvents().empty());
  EXPECT_TRUE(in.keyHeld("space"));
  EXPECT_FALSE(in.keyHeld("left"));
}

// A replay may name any number of keys: 100,000 distinct ones held at once read right (and in
// time linear in their number, not quadratic).
TEST(Input, AHundredThousandDistinctKeysAreEachTheirOwn) {
  eng::World w;
  Input& in = Input::install(w);
  constexpr int kKeys = 100000, kPerFrame = 1000;
  auto name = [](int i) { return std::string("k").append(std::to_string(i)); };
  for (int i = 0; i < kKeys; ++i) {
    in.pressKey(name(i));
    // kKeys is a multiple of kPerFrame, so the last key goes through a frame inside this loop. It
    // was pressed in the latest frame and reads down, while key 0 from the first frame is merely
    // held.
    if ((i + 1) % kPerFrame == 0) w.frame(1.0f / 60);
  }
  for (int i = 0; i < kKeys; i += 997) EXPECT_TRUE(in.keyHeld(name(i))) << i;
  EXPECT_TRUE(in.keyDown(name(kKeys - 1)));
  EXPECT_FALSE(in.keyDown(name(0)));
  for (int i = 0; i < kKeys; i += 2) in.releaseKey(name(i));
  w.frame(1.0f / 60);
  for (int i = 0; i < 2000; ++i) EXPECT_EQ(in.keyHeld(name(i)), i % 2 == 1) << i;
  // kKeys - 2 is 99998, an even index, so it was among the released keys.
  EXPECT_TRUE(in.keyUp(name(kKeys - 2)));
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
