/*
 * Feeds hand-made SDL events to SdlInput and checks what reaches Input. The small builders at the
 * top fill in just the event fields a test needs. Events go through handle, then the fixture's
 * frame() calls endEvents and runs the world, after which keys, pointers and the movement axis can
 * be read. Finger and mouse positions end up as drawable pixels with y counted from the bottom.
 */
#include "engine/input/sdl_input.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace {

using eng::Input;
using eng::PointerSample;
using eng::Vec2;

// x and y are fractions of the window from 0 to 1, as SDL reports touches, not pixels. The empty
// initialiser zeroes the fields not set here.
SDL_Event finger(Uint32 type, SDL_TouchID touch, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// x and y are window coordinates with y counted down from the top, and the button is the left one.
SDL_Event mouseButton(Uint32 type, Uint32 which, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event mouseMotion(Uint32 which, int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat;
  return e;
}

SDL_Event pad(Uint32 type, Uint8 button) {
  SDL_Event e{};
  e.type = type;
  e.cbutton.button = button;
  return e;
}

SDL_Event stick(Uint8 axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = axis;
  e.caxis.value = value;
  return e;
}

// Member order matters: in is initialised from world, so world must be declared first. The sizes
// are set before each test because positions cannot be turned into pixels without them; here
// window and drawable are equal, so the scale is 1.
struct SdlInputTest : ::testing::Test {
  eng::World world;
  Input& in = Input::install(world);
  eng::SdlInput sdl;
  void SetUp() override { sdl.setSizes({800, 600}, {800, 600}); }
  const std::vector<PointerSample>& frame() {
    // endEvents must run before the world's frame so that what it passes to Input counts for that
    // same frame.
    sdl.endEvents(in);
    world.frame(1.0f / 60);
    // Refers to Input's own list, which the next frame replaces. The tests copy it with auto p for
    // that reason.
    return in.pointers();
  }
};

TEST_F(SdlInputTest, FingersGetSmallPointerIdsWhateverTheirDeviceIds) {
  // Two devices with large, arbitrary finger ids.
  sdl.handle(finger(SDL_FINGERDOWN, 77, 9000001, 0.25f, 0.5f), in);
  // Same finger id as above on another device: device and finger id together identify a touch, so
  // this one gets its own pointer id.
  sdl.handle(finger(SDL_FINGERDOWN, 78, 9000001, 0.75f, 0.5f), in);
  auto p = frame();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].id, 1);
  EXPECT_EQ(p[1].id, 2);
  EXPECT_EQ(p[0].kind, PointerSample::Down);
  // 0.25 * 800 = 200 across, and (1 - 0.5) * 600 = 300 up.
  EXPECT_EQ(p[0].position, (Vec2{200, 300}));

  // The samples come out in the order of these events, so the move of pointer 2 precedes the
  // release of pointer 1.
  sdl.handle(finger(SDL_FINGERMOTION, 78, 9000001, 0.75f, 0.25f), in);
  sdl.handle(finger(SDL_FINGERUP, 77, 9000001, 0.25f, 0.5f), in);
  p = frame();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].id, 2);
  EXPECT_EQ(p[0].kind, PointerSample::Move);
  EXPECT_EQ(p[0].position, (Vec2{600, 450}));  // y counts up from the bottom
  EXPECT_EQ(p[1].id, 1);
  EXPECT_EQ(p[1].kind, PointerSample::Up);
  EXPECT_EQ(sdl.fingersDown(), 1u);

  // The freed id is reused; a motion of a finger never seen down is dropped.
  sdl.handle(finger(SDL_FINGERDOWN, 77, 5, 0, 0), in);
  sdl.handle(finger(SDL_FINGERMOTION, 77, 6, 0, 0), in);
  p = frame();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].id, 1);
}

TEST_F(SdlInputTest, MouseEventsSynthesisedFromTouchesAreIgnored) {
  sdl.handle(finger(SDL_FINGERDOWN, 1, 1, 0.5f, 0.5f), in);
  sdl.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 400, 300), in);
  sdl.handle(mouseMotion(SDL_TOUCH_MOUSEID, 410, 300), in);
  sdl.handle(mouseButton(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, 410, 300), in);
  auto p = frame();
  // SDL can repeat a touch as mouse events marked SDL_TOUCH_MOUSEID. Passing those on would report
  // one tap twice, so just the finger's sample may remain.
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].id, 1);

  // A real mouse is pointer 0; it moves only while pressed.
  sdl.handle(mouseMotion(0, 5, 5), in);
  sdl.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 100, 100), in);
  sdl.handle(mouseMotion(0, 110, 100), in);
  sdl.handle(mouseButton(SDL_MOUSEBUTTONUP, 0, 110, 100), in);
  sdl.handle(mouseMotion(0, 200, 100), in);
  p = frame();
  // Five events give three samples: the motion before the press and the one after the release are
  // dropped.
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].id, 0);
  EXPECT_EQ(p[0].kind, PointerSample::Down);
  // Window y 100 in a height of 600 becomes 600 - 100 = 500.
  EXPECT_EQ(p[0].position, (Vec2{100, 500}));
  EXPECT_EQ(p[1].kind, PointerSample::Move);
  EXPECT_EQ(p[2].kind, PointerSample::Up);
}

TEST_F(SdlInputTest, HighDpiMousePositionsAreDrawablePixels) {
  sdl.setSizes({640, 360}, {1280, 720});
  sdl.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 160, 90), in);
  auto p = frame();
  ASSERT_EQ(p.size(), 1u);
  // The drawable has twice the window's size in both directions: x is 160 * 2 = 320, and y is (360
  // - 90) * 2 = 540.
  EXPECT_EQ(p[0].position, (Vec2{320, 540}));
  EXPECT_EQ(in.screenSize(), (Vec2{1280, 720}));
}

TEST_F(SdlInputTest, KeysAreNamedAndRepeatsIgnored) {
  const std::pair<SDL_Keycode, const char*> names[] = {
      {SDLK_SPACE, "space"}, {SDLK_LEFT, "left"},    {SDLK_RIGHT, "right"}, {SDLK_UP, "up"},
      {SDLK_DOWN, "down"},   {SDLK_a, "a"},          {SDLK_d, "d"},         {SDLK_s, "s"},
      {SDLK_w, "w"},         {SDLK_ESCAPE, "escape"}};
  for (auto [sym, name] : names) EXPECT_EQ(eng::keyName(sym), name);

  sdl.handle(key(SDL_KEYDOWN, SDLK_SPACE), in);
  // The repeat flag marks a press made by holding the key, so two key-down events leave one key
  // event.
  sdl.handle(key(SDL_KEYDOWN, SDLK_SPACE, true), in);
  frame();
  EXPECT_EQ(in.keyEvents().size(), 1u);
  EXPECT_TRUE(in.keyDown("space"));
  sdl.handle(key(SDL_KEYUP, SDLK_SPACE), in);
  frame();
  EXPECT_TRUE(in.keyUp("space"));
}

TEST_F(SdlInputTest, MovementAxisFromKeysAndTheStick) {
  sdl.handle(key(SDL_KEYDOWN, SDLK_LEFT), in);
  frame();
  EXPECT_EQ(in.moveAxis(), (Vec2{-1, 0}));
  // The arrow keys and the letters feed the same axis: left gives -1 and d gives +1, so x is 0
  // while s pulls y to -1.
  sdl.handle(key(SDL_KEYDOWN, SDLK_d), in);  // left and right cancel
  sdl.handle(key(SDL_KEYDOWN, SDLK_s), in);
  frame();
  EXPECT_EQ(in.moveAxis(), (Vec2{0, -1}));
  // The keys are released first so that the readings below come from the stick alone.
  sdl.handle(key(SDL_KEYUP, SDLK_LEFT), in);
  sdl.handle(key(SDL_KEYUP, SDLK_d), in);
  sdl.handle(key(SDL_KEYUP, SDLK_s), in);

  // 4000 of 32767 is about 0.12 of full travel, which must read as exactly zero.
  sdl.handle(stick(SDL_CONTROLLER_AXIS_LEFTX, 4000), in);  // inside the dead zone
  frame();
  EXPECT_EQ(in.moveAxis(), (Vec2{0, 0}));
  sdl.handle(stick(SDL_CONTROLLER_AXIS_LEFTX, 32767), in);
  sdl.handle(stick(SDL_CONTROLLER_AXIS_LEFTY, 0), in);
  frame();
  EXPECT_FLOAT_EQ(in.moveAxis().x, 1);
  sdl.handle(stick(SDL_CONTROLLER_AXIS_LEFTX, 0), in);
  sdl.handle(stick(SDL_CONTROLLER_AXIS_LEFTY, 32767), in);  // SDL's stick y points down
  frame();
  EXPECT_FLOAT_EQ(in.moveAxis().y, -1);
}

TEST_F(SdlInputTest, PadSouthButtonIsSpaceSharedWithTheKeyboard) {
  sdl.handle(pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A), in);
  frame();
  EXPECT_TRUE(in.keyDown("space"));
  // Two sources now hold "space". The release of one must not end the hold while the other is
  // still down.
  sdl.handle(key(SDL_KEYDOWN, SDLK_SPACE), in);
  sdl.handle(pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A), in);
  frame();
  EXPECT_FALSE(in.keyUp("space"));  // the keyboard still holds it
  EXPECT_TRUE(in.keyHeld("space"));
  // Lets go of what is still held without any SDL key-up event; the next frame then reports the
  // release as usual.
  sdl.releaseKeys(in);
  frame();
  EXPECT_TRUE(in.keyUp("space"));
  EXPECT_FALSE(in.keyHeld("space"));
}

}  // namespace
