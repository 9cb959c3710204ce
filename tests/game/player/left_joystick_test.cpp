/*
 * Drives the on-screen joystick with pointer samples, keys and directly written input, and checks
 * the input vector, the knob and the place of the background ring. The rig is configured first,
 * then `build` lays out the canvas and runs one frame of set-up; after that a pointer helper
 * queues one sample and steps the world, so its effect can be read at once. Positions are screen
 * pixels with y upward, and the ring is tracked by its bottom-right corner.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/player/keyboard_stick.h"
#include "game/player/left_joystick.h"

using namespace eng;
using game::LeftJoystick;

namespace {

constexpr float kRoot2 = 0.70710678f;

// A 1280 x 720 screen canvas at scale 1 holding a 200 x 200 joystick laid out with its centre
// at screen (300, 250): after set-up its bottom-right corner (400, 150) is its position. With
// `reference` set the canvas scales to the screen as the play scene's does.
struct JoystickRig {
  log::Capture logged;  // outlives the world
  World world;
  Input& input = Input::install(world);
  SceneObject* handler = nullptr;
  SceneObject* knob = nullptr;
  SceneObject* display = nullptr;
  LeftJoystick* stick = nullptr;
  // Zero makes the canvas take the current screen size as its reference. Like the screen size
  // itself, it has to be set before `build`, which reads both.
  Vec2 reference{0, 0};

  // The objects are created deferred and activated as one tree at the end, so the joystick's
  // fields, knob and display are in place when its set-up runs. Leaving out an image exercises the
  // error paths.
  void build(bool withImage = true, bool withKnobImage = true) {
    UiSystem::install(world);
    SceneObject& canvas = world.createDeferred("Canvas");
    canvas.add<Canvas>().referenceResolution =
        reference.x > 0 ? reference : input.screenSize();  // scale factor 1 by default
    handler = &world.createDeferred("JoystickHandler", &canvas);
    auto& rect = handler->add<UiRect>();
    // Anchored to the canvas's bottom-left corner with the default centre pivot, the ring covers x
    // 200 to 400 and y 150 to 350.
    rect.setAnchors({0, 0}, {0, 0});
    rect.setAnchoredPosition({300, 250});
    rect.setSizeDelta({200, 200});
    if (withImage) handler->add<Image>();
    stick = &handler->add<LeftJoystick>();
    stick->posLeft = -40;
    stick->posRight = 40;
    stick->posDown = -30;
    knob = &world.createDeferred("Knob", handler);
    knob->add<UiRect>().setSizeDelta({100, 100});
    if (withKnobImage) knob->add<Image>();
    display = &world.createDeferred("Direction", handler);
    display->add<UiRect>().setSizeDelta({20, 20});
    stick->joystickKnobDisplay.reset(display->find<UiRect>());
    world.activateTree(canvas);
    world.frame(0.02f);  // set-up
  }

  void pointer(PointerSample::Kind kind, Vec2 at) {
    input.addPointer({kind, 0, at});
    world.frame(0.02f);
  }
  void press(Vec2 at) { pointer(PointerSample::Down, at); }
  void drag(Vec2 at) { pointer(PointerSample::Move, at); }
  void lift(Vec2 at) { pointer(PointerSample::Up, at); }
  Vec2 knobAt() const { return knob->find<UiRect>()->anchoredPosition(); }
  Vec2 displayAt() const { return display->find<UiRect>()->anchoredPosition(); }
  Vec3 bgPosition() const { return handler->position(); }

  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    for (auto& l : logged.lines())
      if (l.level == log::Level::Error) out.push_back(l.text);
    return out;
  }
  // The background's screen rectangle: left, bottom, right, top.
  std::array<float, 4> bgBox() const {
    Vec3 c[4];
    handler->find<UiRect>()->worldCorners(c);
    return {c[0].x, c[0].y, c[2].x, c[2].y};
  }
};

struct JoystickTest : ::testing::Test, JoystickRig {};

TEST_F(JoystickTest, SetUpPivotsOnTheBottomRightCornerInPlace) {
  build();
  const auto& rect = *handler->find<UiRect>();
  EXPECT_EQ(rect.pivot(), (Vec2{1, 0}));
  EXPECT_EQ(rect.anchorMin(), (Vec2{0, 0}));
  EXPECT_EQ(rect.anchorMax(), (Vec2{0, 0}));
  EXPECT_EQ(stick->bgImageStartPosition, (Vec2{400, 150}));
  EXPECT_EQ(stick->fourCornersArray[0], (Vec3{200, 150, 0}));
  EXPECT_EQ(bgPosition(), (Vec3{400, 150, 0}));
  EXPECT_EQ(stick->bgImage.get(), handler->find<Image>());
  EXPECT_EQ(stick->joystickKnobImage.get(), knob->find<Image>());
  EXPECT_TRUE(errors().empty());
  world.frame(0.02f);
  EXPECT_EQ(bgPosition(), (Vec3{400, 150, 0})) << "the layout keeps the place set-up chose";
}

TEST_F(JoystickTest, PressActsLikeADragCentreAndCorner) {
  build();
  press({300, 250});
  EXPECT_TRUE(stick->held());
  EXPECT_NEAR(stick->inputVector.x, 0, 1e-6);
  EXPECT_NEAR(stick->inputVector.y, 0, 1e-6);

  // The bottom-right corner is (1, -1) before the limit to the unit disc.
  lift({300, 250});
  // Measured from the ring's centre in half widths, the point is (400 - 300) / 100 = 1 across and
  // (150 - 250) / 100 = -1 up.
  press({400, 150});
  EXPECT_NEAR(stick->inputVector.x, kRoot2, 1e-6);
  EXPECT_NEAR(stick->inputVector.y, -kRoot2, 1e-6);
  EXPECT_EQ(stick->inputVector.z, 0);
  EXPECT_EQ(stick->unNormalizedInput, (Vec3{1, -1, 0}));
  // The knob's offset is the limited input times a quarter of the ring's width: 0.7071 * 50, about
  // 35.4 each way.
  EXPECT_NEAR(knobAt().x, kRoot2 * 200 / 4, 1e-4);
  EXPECT_NEAR(knobAt().y, -kRoot2 * 200 / 4, 1e-4);
  EXPECT_EQ(stick->GetInputDirection(), stick->inputVector);
  EXPECT_EQ(bgPosition(), (Vec3{400, 150, 0})) << "a press carries no movement";
}

// The ring follows only when the raw length exceeds 1, so a finger exactly on the edge leaves it
// in place although the pointer moved 100 pixels.
TEST_F(JoystickTest, LengthExactlyOneIsKeptAndDoesNotMoveTheBackground) {
  build();
  press({300, 250});
  drag({400, 250});  // right edge, middle: (1, 0), moved by (100, 0)
  EXPECT_EQ(stick->inputVector, (Vec3{1, 0, 0}));
  EXPECT_EQ(stick->unNormalizedInput, (Vec3{1, 0, 0}));
  EXPECT_EQ(knobAt(), (Vec2{50, 0})) << "a quarter of the width with handle distance 4";
  EXPECT_EQ(bgPosition(), (Vec3{400, 150, 0}));
}

TEST_F(JoystickTest, DraggingBeyondTheRingPullsTheBackgroundWithinTheLeftHalf) {
  input.setScreenSize({1281, 720});  // half width 640, the odd pixel dropped
  build();
  press({300, 250});
  drag({500, 250});  // (2, 0) before the limit; moved by (200, 0)
  EXPECT_EQ(stick->inputVector, (Vec3{1, 0, 0}));
  EXPECT_EQ(stick->unNormalizedInput, (Vec3{2, 0, 0}));
  EXPECT_EQ(knobAt(), (Vec2{50, 0}));
  EXPECT_EQ(bgPosition(), (Vec3{600, 150, 0}));

  // The movement of (700, 750) would put the corner at (1300, 900); x stops at 640 and y at 720 -
  // 200 = 520.
  drag({1200, 1000});  // far up and right: right edge at the half width, top at the screen top
  EXPECT_EQ(bgPosition(), (Vec3{640, 520, 0}));
  EXPECT_NEAR(stick->inputVector.length(), 1, 1e-6);

  drag({-900, -900});  // far down and left: left edge at 0, bottom edge at 0
  // The position is the bottom-right corner, so a left edge at 0 reads as x = 200, the ring's
  // width.
  EXPECT_EQ(bgPosition(), (Vec3{200, 0, 0}));

  // Inside the ring nothing follows.
  drag({100, 100});
  // The ring now covers 0 to 200 both ways and the finger is at its centre, so a large pointer
  // movement alone does not pull it.
  EXPECT_LE(stick->unNormalizedInput.length(), 1.0f);
  EXPECT_EQ(bgPosition(), (Vec3{200, 0, 0}));
}

// The drag bounds are screen pixels on every screen: the ring never leaves the left half nor
// the screen's height, whatever the canvas scale, and reaches both ends of that range.
TEST(JoystickDrag, StaysInTheLeftHalfOnEveryScreen) {
  struct Case {
    Vec2 screen;
    Vec2 reference;
  } cases[] = {
      {{1280, 720}, {1920, 1080}}, {{844, 390}, {1920, 1080}},   {{390, 844}, {1920, 1080}},
      {{915, 412}, {1920, 1080}},  {{412, 915}, {1920, 1080}},   {{640, 360}, {1920, 1080}},
      {{1024, 768}, {1920, 1080}}, {{2778, 1284}, {1920, 1080}}, {{3200, 1440}, {1920, 1080}},
      {{1281, 720}, {1281, 720}},  // scale 1, odd width
      {{400, 800}, {200, 200}},    // a ring wider than half the screen
  };
  // Each case needs its own rig, because the screen size and reference are read once, while the
  // canvas is built.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
    JoystickRig rig;
    rig.input.setScreenSize(c.screen);
    rig.reference = c.reference;
    rig.build();
    const float half = std::floor(c.screen.x / 2);
    const auto start = rig.bgBox();
    const float width = start[2] - start[0], height = start[3] - start[1];
    Vec2 at{(start[0] + start[2]) / 2, (start[1] + start[3]) / 2};
    rig.input.addPointer({PointerSample::Down, 0, at});
    rig.world.frame(0.02f);
    for (Vec2 to : {Vec2{9000, 9000}, Vec2{-9000, -9000}, Vec2{9000, -9000}, Vec2{-9000, 9000}}) {
      at = to;
      rig.input.addPointer({PointerSample::Move, 0, at});
      rig.world.frame(0.02f);
      const auto box = rig.bgBox();
      EXPECT_LE(box[2], half + 1e-3f) << "right edge past the middle";
      EXPECT_GE(box[1], -1e-3f);
      EXPECT_LE(box[3], c.screen.y + 1e-3f);
      // A ring wider than the half cannot keep both side limits. The right edge is the one that
      // holds, so the left edge may leave the screen.
      if (width <= half) {
        EXPECT_GE(box[0], -1e-3f) << "left edge off the screen";
      }
      const bool right = to.x > 0, up = to.y > 0;
      // Pulled left, the ring has its left edge at 0 and so its right edge at its own width,
      // capped at the half for the ring that is too wide.
      EXPECT_NEAR(box[2], right ? half : std::min(width, half), 1e-3f);
      EXPECT_NEAR(box[3], up ? c.screen.y : height, 1e-3f);
    }
  }
}

// Swapped for the left hand, the ring keeps to the right half; brought to a thumb, it centres
// under it as far as its half allows, unless it is fixed.
TEST_F(JoystickTest, SwappedRingKeepsToTheRightHalfAndComesToTheThumb) {
  build();
  stick->rightHalf = true;
  stick->centreOn({900, 300});
  EXPECT_EQ(bgPosition(), (Vec3{1000, 200, 0})) << "centred under the point";
  press({900, 300});
  EXPECT_NEAR(stick->inputVector.length(), 0, 1e-6) << "a press at the centre";
  drag({-2000, 300});
  // The corner lies one ring width right of the left edge: 640 + 200 = 840.
  EXPECT_EQ(bgPosition().x, 840) << "the left edge on the middle";
  drag({3000, 300});
  EXPECT_EQ(bgPosition().x, 1280);
  lift({3000, 300});
  stick->centreOn({100, 700});
  // Centring alone would give (200, 600); x is raised to 840 and y lowered to 520.
  EXPECT_EQ(bgPosition(), (Vec3{840, 520, 0})) << "kept in its half and on the screen";
  stick->joystickStaysInFixedPosition = true;
  stick->centreOn({1000, 300});
  EXPECT_EQ(bgPosition(), (Vec3{840, 520, 0}));
}

TEST_F(JoystickTest, FixedJoystickNeverMoves) {
  build();
  stick->joystickStaysInFixedPosition = true;
  press({300, 250});
  // The ring stays put, so these points are all measured against the same box. The last lies well
  // outside it, which leaves the input at length 1.
  for (Vec2 at : {Vec2{900, 250}, Vec2{-500, -500}, Vec2{1200, 700}}) drag(at);
  EXPECT_EQ(bgPosition(), (Vec3{400, 150, 0}));
  EXPECT_NEAR(stick->inputVector.length(), 1, 1e-6);
}

TEST_F(JoystickTest, ReleaseZeroesTheInputAndCentresTheKnob) {
  build();
  press({300, 250});
  // The raw input is (0.8, -0.8) with length 1.13, so the limited input differs from the raw value
  // that survives the release.
  drag({380, 170});
  ASSERT_NE(stick->inputVector, (Vec3{0, 0, 0}));
  const Vec3 raw = stick->unNormalizedInput;
  lift({380, 170});
  EXPECT_FALSE(stick->held());
  EXPECT_EQ(stick->inputVector, (Vec3{0, 0, 0}));
  EXPECT_EQ(knobAt(), (Vec2{0, 0}));
  EXPECT_EQ(stick->unNormalizedInput, raw) << "the raw input keeps its last value";
  world.frame(0.02f);
  EXPECT_EQ(displayAt(), (Vec2{0, 0}));
}

TEST_F(JoystickTest, DisplayFollowsTheFiveLevelsAndDown) {
  build();
  struct Case {
    Vec3 input;
    Vec2 display;
  } cases[] = {
      {{-0.31f, 0, 0}, {-40, 0}},    {{-0.3f, 0, 0}, {-20, 0}},  {{-0.01f, 0, 0}, {-20, 0}},
      {{0.3f, 0, 0}, {20, 0}},       {{0.31f, 0, 0}, {40, 0}},   {{0.01f, 0.5f, 0}, {20, 0}},
      {{0.5f, -0.85f, 0}, {0, -30}}, {{0, -0.81f, 0}, {0, -30}}, {{0, 0, 0}, {0, 0}},
      {{-0.8f, -0.8f, 0}, {-40, 0}},  // down needs y below -0.8
  };
  // The input is written straight to the joystick with no finger down, and the next frame places
  // the display from it. Beyond 0.3 to a side gives the full offset, up to and including 0.3 gives
  // half, and y below -0.8 wins over x: (0.5, -0.85) gives (0, -30), not (40, 0).
  for (const Case& c : cases) {
    stick->inputVector = c.input;
    world.frame(0.02f);
    EXPECT_EQ(displayAt(), c.display) << c.input.x << ", " << c.input.y;
  }
}

TEST_F(JoystickTest, DisplayKeepsItsPlaceWhenNoRuleApplies) {
  build();
  stick->inputVector = {0.9f, 0, 0};
  world.frame(0.02f);
  ASSERT_EQ(displayAt(), (Vec2{40, 0}));
  // With x at 0 no side level applies, y is not below -0.8 and the input is not zero either, so
  // nothing moves the display from the 40 set above.
  for (Vec3 v : {Vec3{0, -0.6f, 0}, Vec3{0, 0.9f, 0}, Vec3{0, -0.8f, 0}}) {
    stick->inputVector = v;
    world.frame(0.02f);
    EXPECT_EQ(displayAt(), (Vec2{40, 0})) << v.y;
  }
}

TEST_F(JoystickTest, MissingImagesLogTheirErrorsAndPressesAreIgnored) {
  build(false, false);
  EXPECT_EQ(errors(), (std::vector<std::string>{
                          "There is no joystick image attached to this script.",
                          "There is no joystick handle image attached to this script."}));
  // Nothing under the pointer takes presses without images; called directly it is ignored too.
  stick->onPointerDown(PointerEvent{0, {400, 150}, {0, 0}, nullptr});
  // With both images this corner press would give (0.7071, -0.7071), so a zero input shows that it
  // was dropped.
  EXPECT_EQ(stick->inputVector, (Vec3{0, 0, 0}));
  EXPECT_FALSE(stick->held());
}

TEST_F(JoystickTest, MissingKnobImageAloneLogsOnlyItsError) {
  build(true, false);
  EXPECT_EQ(
      errors(),
      (std::vector<std::string>{"There is no joystick handle image attached to this script."}));
  EXPECT_FALSE(stick->bgImage) << "set-up stops without both images";
  EXPECT_EQ(handler->find<UiRect>()->pivot(), (Vec2{0.5f, 0.5f}));
}

TEST_F(JoystickTest, KeysSteerWhileNoFingerHoldsTheJoystick) {
  build();
  handler->add<game::KeyboardStick>();
  input.setAxis({1, -1});
  world.frame(0.02f);
  EXPECT_NEAR(stick->inputVector.x, kRoot2, 1e-6);
  EXPECT_NEAR(stick->inputVector.y, -kRoot2, 1e-6);
  EXPECT_NEAR(knobAt().x, kRoot2 * 50, 1e-4);
  EXPECT_EQ(bgPosition(), (Vec3{400, 150, 0}));

  // A finger takes over; the keys wait until it lifts.
  press({300, 250});
  // The axis is still (1, -1) here, so the zero input comes from the finger resting at the centre.
  world.frame(0.02f);
  EXPECT_NEAR(stick->inputVector.length(), 0, 1e-6);
  lift({300, 250});
  // The frame run by the lift both ends the finger's hold and lets the keys write their input, so
  // no extra frame is needed.
  EXPECT_NEAR(stick->inputVector.x, kRoot2, 1e-6) << "the held keys steer again";

  input.setAxis({0, 0});
  world.frame(0.02f);
  EXPECT_EQ(stick->inputVector, (Vec3{0, 0, 0}));
  EXPECT_EQ(knobAt(), (Vec2{0, 0}));
}

TEST_F(JoystickTest, IdleKeysLeaveAFingerInputAlone) {
  build();
  handler->add<game::KeyboardStick>();
  press({300, 250});
  drag({380, 250});
  // The drag gives (0.8, 0). An axis at rest must not overwrite it, although letting go of the
  // keys does zero the input when no finger is down.
  const Vec3 v = stick->inputVector;
  world.frame(0.02f);
  EXPECT_EQ(stick->inputVector, v);
}

}  // namespace
