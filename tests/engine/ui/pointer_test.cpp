#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/ui/ui_fixture.h"

using namespace eng;
using uitest::Box;
using uitest::UiWorld;

namespace {

// Records every pointer event it gets, as "down 1 (x,y) d(dx,dy)".
class Recorder : public Component, public PointerHandler {
 public:
  static constexpr const char* kTypeName = "UiTestRecorder";
  std::vector<std::string> events;
  void onPointerDown(const PointerEvent& e) override { note("down", e); }
  void onPointerDrag(const PointerEvent& e) override { note("drag", e); }
  void onPointerUp(const PointerEvent& e) override { note("up", e); }

 private:
  void note(const char* what, const PointerEvent& e) {
    auto n = [](float v) { return std::to_string(static_cast<int>(v)); };
    events.push_back(std::string(what) + " " + std::to_string(e.pointerId) + " (" +
                     n(e.position.x) + "," + n(e.position.y) + ") d(" + n(e.delta.x) + "," +
                     n(e.delta.y) + ")");
  }
};

using Strings = std::vector<std::string>;

struct Pointers : UiWorld {
  // Two overlapping squares: A spans x 100..300, B (later, on top) spans x 200..400.
  SceneObject& a = element("A", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 200}});
  SceneObject& b = element("B", {{0, 0}, {0, 0}, {0, 0}, {200, 100}, {200, 200}});
  Recorder& ra = a.add<Recorder>();
  Recorder& rb = b.add<Recorder>();

  void tap(Vec2 at, int id = 0) {
    pointer(PointerSample::Down, id, at);
    pointer(PointerSample::Up, id, at);
    frame();
  }
};

TEST_F(Pointers, PressGoesToTheTopMostElementUnderThePointer) {
  tap({250, 200});  // both: B is later in the tree, so on top
  tap({150, 200});  // A only
  tap({50, 50});    // neither
  EXPECT_EQ(ra.events, (Strings{"down 0 (150,200) d(0,0)", "up 0 (150,200) d(0,0)"}));
  EXPECT_EQ(rb.events, (Strings{"down 0 (250,200) d(0,0)", "up 0 (250,200) d(0,0)"}));
}

TEST_F(Pointers, CanvasesStackBySortOrderFirst) {
  // A second canvas created later, first below the main one, then above it.
  SceneObject& over = world.create("Overlay");
  over.add<UiRect>();
  Canvas& c2 = over.add<Canvas>();
  c2.referenceResolution = {1000, 500};
  c2.sortOrder = -1;
  SceneObject& cover = element("Cover", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, &over);
  Recorder& rc = cover.add<Recorder>();
  tap({250, 200});
  EXPECT_EQ(rb.events.size(), 2u);
  EXPECT_TRUE(rc.events.empty());
  c2.sortOrder = 1;
  tap({250, 200});
  EXPECT_EQ(rb.events.size(), 2u);
  EXPECT_EQ(rc.events.size(), 2u);
}

TEST_F(Pointers, PressesBubbleToTheNearestHandlerAndOpaqueImagesBlock) {
  // A label image inside B without a handler of its own: B takes the press.
  SceneObject& icon =
      element("Icon", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50}}, &b);
  tap({300, 200});
  EXPECT_EQ(rb.events.size(), 2u);
  // An image that is no raycast target lets the press through to what is below.
  SceneObject& glass = element("Glass", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  glass.find<Image>()->raycastTarget = false;
  tap({150, 200});
  EXPECT_EQ(ra.events.size(), 2u);
  // An opaque panel without any handler takes the press from everything below.
  glass.find<Image>()->raycastTarget = true;
  tap({150, 200});
  tap({300, 200});
  EXPECT_EQ(ra.events.size(), 2u);
  EXPECT_EQ(rb.events.size(), 2u);
  (void)icon;
}

TEST_F(Pointers, InactiveObjectsAndDisabledComponentsTakeNoPresses) {
  b.setActive(false);
  tap({250, 200});
  EXPECT_EQ(ra.events.size(), 2u) << "B inactive: A below gets it";
  b.setActive(true);
  b.find<Image>()->setEnabled(false);
  tap({250, 200});
  EXPECT_EQ(ra.events.size(), 4u) << "B's image disabled: B is not hit";
  EXPECT_TRUE(rb.events.empty());
  b.find<Image>()->setEnabled(true);
  rb.setEnabled(false);
  tap({250, 200});
  EXPECT_TRUE(rb.events.empty()) << "B's handler disabled";
  EXPECT_EQ(ra.events.size(), 4u) << "B's image still covers A";
  // Clipped by a mask: the part of A outside its parent's mask is not there for presses.
  SceneObject& window =
      element("Window", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {150, 500}}, nullptr, false);
  window.add<Mask>();
  a.setParent(&window, true);
  rb.setEnabled(true);
  b.setActive(false);
  tap({120, 200});
  tap({200, 200});
  EXPECT_EQ(ra.events.size(), 6u) << "only the press inside the mask";
}

TEST_F(Pointers, DragsAndTheReleaseGoToThePressedElement) {
  pointer(PointerSample::Down, 0, {150, 200});
  frame();
  pointer(PointerSample::Move, 0, {260, 210});  // now over B
  pointer(PointerSample::Move, 0, {260, 210});  // no movement: no drag
  frame();
  pointer(PointerSample::Move, 0, {500, 150});  // off everything
  pointer(PointerSample::Up, 0, {510, 150});
  frame();
  EXPECT_EQ(ra.events, (Strings{"down 0 (150,200) d(0,0)", "drag 0 (260,210) d(110,10)",
                                "drag 0 (500,150) d(240,-60)", "up 0 (510,150) d(10,0)"}));
  EXPECT_TRUE(rb.events.empty());
  EXPECT_EQ(ui.pressTarget(0), nullptr);
}

TEST_F(Pointers, EachFingerDragsItsOwnElement) {
  pointer(PointerSample::Down, 7, {150, 200});
  pointer(PointerSample::Down, 9, {350, 200});
  frame();
  EXPECT_EQ(ui.pressTarget(7), &a);
  EXPECT_EQ(ui.pressTarget(9), &b);
  pointer(PointerSample::Move, 9, {340, 220});
  pointer(PointerSample::Move, 7, {160, 190});
  frame();
  pointer(PointerSample::Up, 9, {340, 220});
  frame();
  pointer(PointerSample::Move, 7, {170, 190});
  pointer(PointerSample::Up, 7, {170, 190});
  frame();
  EXPECT_EQ(ra.events, (Strings{"down 7 (150,200) d(0,0)", "drag 7 (160,190) d(10,-10)",
                                "drag 7 (170,190) d(10,0)", "up 7 (170,190) d(0,0)"}));
  EXPECT_EQ(rb.events, (Strings{"down 9 (350,200) d(0,0)", "drag 9 (340,220) d(-10,20)",
                                "up 9 (340,220) d(0,0)"}));
}

TEST_F(Pointers, AReleaseReachesTheHandlerEvenIfItWasHiddenMeanwhile) {
  pointer(PointerSample::Down, 0, {150, 200});
  frame();
  a.setActive(false);
  pointer(PointerSample::Move, 0, {160, 200});
  pointer(PointerSample::Up, 0, {160, 200});
  frame();
  // No drag while hidden, but the release pairs with the press. Deltas are per pointer: the
  // move it did not hear still counts as the pointer's previous event.
  EXPECT_EQ(ra.events, (Strings{"down 0 (150,200) d(0,0)", "up 0 (160,200) d(0,0)"}));
}

// Records the camera a press came with.
class CameraProbe : public Component, public PointerHandler {
 public:
  static constexpr const char* kTypeName = "UiTestCameraProbe";
  std::vector<const Camera*> presses;
  void onPointerDown(const PointerEvent& e) override { presses.push_back(e.pressCamera); }
};

TEST_F(Pointers, WorldCanvasesConvertThroughTheirCamera) {
  // 10 world units tall on a 500 pixel screen: 50 pixels a unit, centred on (10, 0).
  SceneObject& camObject = world.create("Camera");
  camObject.setPosition({10, 0, -10});
  Camera& cam = camObject.add<Camera>();
  cam.size = 5;
  SceneObject& board = world.create("Board");
  board.setPosition({10, 0, 0});
  UiRect& rect = board.add<UiRect>();
  rect.setSizeDelta({4, 2});
  board.add<Canvas>().worldCamera.reset(&cam);
  board.add<Image>();
  CameraProbe& probe = board.add<CameraProbe>();
  b.setActive(false);  // nothing of the screen canvas in the way
  a.setActive(false);
  tap({500, 250});  // world (10, 0): the board's centre
  tap({640, 250});  // world (12.8, 0): beyond its half width of 2
  EXPECT_EQ(probe.presses, (std::vector<const Camera*>{&cam}));
  Vec2 local;
  ASSERT_TRUE(rect.screenPointToLocal({550, 300}, &cam, local));
  EXPECT_NEAR(local.x, 1, 1e-4f);
  EXPECT_NEAR(local.y, 1, 1e-4f);
  EXPECT_NEAR(board.position().x, 10, 1e-6f) << "a world canvas keeps its authored place";
}

TEST_F(Pointers, PressesAreRoutedWhileGameTimeStandsStill) {
  world.time().setTimeScale(0);
  tap({150, 200});
  EXPECT_EQ(ra.events.size(), 2u);
}

}  // namespace
