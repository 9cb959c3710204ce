#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/ui_fixture.h"

using namespace eng;
using uitest::Box;
using uitest::UiWorld;

namespace {

void expectNear(Vec3 got, Vec2 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

void expectNear(Vec2 got, Vec2 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

using Canvases = UiWorld;

TEST_F(Canvases, ScaleFactorBlendsWidthAndHeightMatching) {
  canvas.referenceResolution = {1920, 1080};
  struct Case {
    Vec2 screen;
    float match, scale;
  } cases[] = {
      {{1920, 1080}, 0.5f, 1},
      {{1280, 720}, 0.0f, 2.0f / 3},
      {{1280, 720}, 1.0f, 2.0f / 3},
      {{1920, 540}, 0.0f, 1},                // as wide: width decides
      {{1920, 540}, 1.0f, 0.5f},             // half as tall: height decides
      {{1920, 540}, 0.5f, std::sqrt(0.5f)},  // halfway in log space
      {{3840, 1080}, 0.5f, std::sqrt(2.0f)},
  };
  for (const Case& c : cases) {
    canvas.matchWidthOrHeight = c.match;
    screen(c.screen);
    EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-5f) << c.screen.x << "x" << c.screen.y;
    expectNear(canvas.size(), c.screen / c.scale, "canvas size is screen / scale");
    Vec3 corners[4];
    canvasObject.find<UiRect>()->worldCorners(corners);
    expectNear(corners[0], {0, 0}, "root bottom-left is the screen's");
    expectNear(corners[2], c.screen, "root top-right is the screen's");
  }
}

// Corners and local conversion for a table of layouts, at three scale factors. Expected values
// are in canvas units from the canvas's bottom-left corner (the canvas is 1000 x 500 units).
TEST_F(Canvases, CornersAndScreenPointToLocalFollowAnchorsPivotAndScale) {
  struct Case {
    const char* name;
    Box box;
    Vec2 lo, hi;  // expected corners in canvas units
  } cases[] = {
      {"bottom-left", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}}, {10, 20}, {110, 70}},
      {"top-right", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}}, {890, 440}, {990, 490}},
      {"stretched", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}}, {10, 10}, {990, 490}},
      {"joystick", {{0, 0}, {0, 0}, {1, 0}, {300, 50}, {200, 200}}, {100, 50}, {300, 250}},
      {"centre",
       {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}},
       {450, 200},
       {550, 300}},
      {"top stretch", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {-100, 40}}, {50, 455}, {950, 495}},
  };
  for (float scale : {1.0f, 2.0f, 0.5f}) {
    screen(Vec2{1000, 500} * scale);
    ASSERT_NEAR(canvas.scaleFactor(), scale, 1e-6f);
    for (const Case& c : cases) {
      SceneObject& o = element(c.name, c.box);
      const UiRect& r = *o.find<UiRect>();
      const Vec2 size = c.hi - c.lo;
      expectNear(r.size(), size, c.name);
      Vec3 w[4];
      r.worldCorners(w);
      expectNear(w[0], c.lo * scale, c.name);
      expectNear(w[1], Vec2{c.lo.x, c.hi.y} * scale, c.name);
      expectNear(w[2], c.hi * scale, c.name);
      expectNear(w[3], Vec2{c.hi.x, c.lo.y} * scale, c.name);
      // The object sits on the pivot.
      const Vec2 pivotAt = c.lo + Vec2{c.box.pivot.x * size.x, c.box.pivot.y * size.y};
      expectNear(o.position(), pivotAt * scale, c.name);

      // Screen points come back in rect units relative to the pivot.
      Vec2 local;
      const Vec2 centre = (c.lo + size * 0.5f) * scale;
      ASSERT_TRUE(r.screenPointToLocal(centre, nullptr, local)) << c.name;
      expectNear(local, {(0.5f - c.box.pivot.x) * size.x, (0.5f - c.box.pivot.y) * size.y}, c.name);
      ASSERT_TRUE(r.screenPointToLocal(c.lo * scale, nullptr, local));
      expectNear(local, r.localMin(), c.name);
      EXPECT_TRUE(r.contains(centre)) << c.name;
      EXPECT_FALSE(r.contains((c.hi + Vec2{1, 1}) * scale)) << c.name;
      world.destroy(o);
      world.flushDestroys();
    }
  }
}

TEST_F(Canvases, JoystickCornerPivotGivesMinusHalfWidthHalfHeightAtTheCentre) {
  // Laid out centred on its anchor, then re-pivoted onto its bottom-right corner and anchored
  // to the parent's bottom-left, with its world position set to that corner.
  screen({2000, 1000});  // scale factor 2
  SceneObject& bg =
      element("JoystickHandler", {{0.2f, 0.3f}, {0.2f, 0.3f}, {0.5f, 0.5f}, {0, 0}, {240, 160}});
  UiRect& r = *bg.find<UiRect>();
  Vec3 corners[4];
  r.worldCorners(corners);
  const Vec3 bottomRight = corners[3];
  r.setPivot({1, 0});
  r.setAnchors({0, 0}, {0, 0});
  bg.setPosition({bottomRight.x, bottomRight.y, 0});
  ui.layout(world);

  expectNear(bg.position(), bottomRight.xy(), "the direct write stays");
  expectNear(r.anchoredPosition(), bottomRight.xy() / 2, "anchoredPosition follows the write");
  Vec3 after[4];
  r.worldCorners(after);
  for (int i = 0; i < 4; ++i) expectNear(after[i], corners[i].xy(), "the rect did not move");

  Vec2 p;
  const Vec2 centre = (corners[0].xy() + corners[2].xy()) * 0.5f;
  ASSERT_TRUE(r.screenPointToLocal(centre, nullptr, p));
  expectNear(p, {-120, 80}, "centre");
  ASSERT_TRUE(r.screenPointToLocal(bottomRight.xy(), nullptr, p));
  expectNear(p, {0, 0}, "bottom-right corner");
  ASSERT_TRUE(r.screenPointToLocal(corners[1].xy(), nullptr, p));
  expectNear(p, {-240, 160}, "top-left corner");

  // A drag moves it by world deltas; the rect keeps up with the object.
  bg.setPosition(bg.position() + Vec3{30, -10, 0});
  ui.layout(world);
  expectNear(bg.position(), bottomRight.xy() + Vec2{30, -10}, "dragged");
  expectNear(r.anchoredPosition(), (bottomRight.xy() + Vec2{30, -10}) / 2, "anchored after drag");

  // A resized screen keeps it at the same place from the bottom-left corner, in canvas units.
  screen({1000, 500});
  expectNear(bg.position(), (bottomRight.xy() + Vec2{30, -10}) / 2, "follows its anchor");
}

TEST_F(Canvases, ChildrenFollowTheirParentsWhenTheScreenResizes) {
  SceneObject& panel = element("Panel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -100}});
  SceneObject& corner = element("Corner", {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {20, 20}}, &panel);
  SceneObject& knob =
      element("Knob", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}}, &corner);
  expectNear(corner.position(), {950, 450}, "top-right of the panel");
  expectNear(knob.position(), {940, 440}, "centre of the corner");
  screen({2000, 500});  // 1000 x 500 reference: scale 1.414 (log blend), canvas wider
  const float s = canvas.scaleFactor();
  const Vec2 units = canvas.size();
  expectNear(corner.position(), (units - Vec2{50, 50}) * s, "panel corner moved with the screen");
  expectNear(knob.position(), (units - Vec2{60, 60}) * s, "grandchild too");

  // Re-pivoting the parent keeps its rectangle in place, so children anchored inside it stay.
  corner.find<UiRect>()->setPivotKeepPlace({0, 0});
  ui.layout(world);
  expectNear(knob.position(), (units - Vec2{60, 60}) * s, "knob stays after the parent re-pivots");
}

TEST_F(Canvases, FieldChangesMoveTheObjectAndDirectWritesWin) {
  SceneObject& o = element("Label", {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 20}});
  UiRect& r = *o.find<UiRect>();
  r.setAnchoredPosition({100, 30});
  ui.layout(world);
  expectNear(o.position(), {100, 30}, "field change moves the object");

  // A local position written by code (the approach of a reward label) becomes the anchoring.
  o.setLocalPosition({o.localPosition().x, o.localPosition().y + 40, 0});
  r.setAnchoredPosition({0, 0});  // same frame: the position write wins
  ui.layout(world);
  expectNear(o.position(), {100, 70}, "position write kept");
  expectNear(r.anchoredPosition(), {100, 70}, "anchoredPosition derived from the write");

  // Nothing changed: nothing moves, also across frames.
  frame();
  frame();
  expectNear(o.position(), {100, 70}, "stable");

  // A width animated through sizeDelta keeps the pivot in place.
  r.setSizeDelta({600, r.sizeDelta().y});
  ui.layout(world);
  EXPECT_NEAR(r.size().x, 600, 1e-4f);
  expectNear(o.position(), {100, 70}, "the pivot stays while the width grows");
}

// The layout walks only the trees that hold UI; trees that gain it later are laid out too.
TEST_F(Canvases, TreesThatGainUiLaterAreLaidOut) {
  frame();  // the UI trees as they stand are known now
  // A second canvas deep under plain objects, made after the first layout.
  SceneObject& holder = world.create("Level");
  SceneObject& inner = world.create("Props", &holder);
  SceneObject& second = world.create("Hud", &inner);
  Canvas& c2 = second.add<Canvas>();
  second.add<UiRect>();
  c2.referenceResolution = {1000, 500};
  SceneObject& badge = world.create("Badge", &second);
  UiRect& r = badge.add<UiRect>();
  r.setAnchors({0, 0}, {0, 0});
  r.setPivot({0, 0});
  r.setAnchoredPosition({30, 40});
  frame();
  expectNear(badge.position(), {30, 40}, "a canvas made under plain objects");

  // A plain object moved under the canvas and then given a rectangle.
  SceneObject& loose = world.create("Loose", &holder);
  frame();
  loose.setParent(&canvasObject, false);
  UiRect& lr = loose.add<UiRect>();
  lr.setAnchors({1, 1}, {1, 1});
  lr.setPivot({1, 1});
  lr.setAnchoredPosition({-10, -20});
  frame();
  expectNear(loose.position(), {990, 480}, "an object that joined a UI tree");

  // The later canvas follows a new screen size like the first.
  screen({2000, 1000});
  expectNear(badge.position(), {60, 80}, "the later canvas rescaled");
}

TEST_F(Canvases, KeepPlaceHelpersKeepTheCorners) {
  SceneObject& o =
      element("Panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {20, 10}, {200, 100}});
  UiRect& r = *o.find<UiRect>();
  Vec3 before[4], after[4];
  r.worldCorners(before);
  r.setPivotKeepPlace({1, 0});
  r.setAnchorsKeepPlace({0, 0}, {1, 1});
  ui.layout(world);
  r.worldCorners(after);
  for (int i = 0; i < 4; ++i) expectNear(after[i], before[i].xy(), "corner kept");
  expectNear(r.size(), {200, 100}, "size kept with stretched anchors");
  screen({1200, 500});  // stretched anchors now widen it with the canvas
  EXPECT_NEAR(r.size().x, 200 + (canvas.size().x - 1000), 1e-3f);
}

TEST_F(Canvases, ScaledAndHiddenElements) {
  SceneObject& o = element("Grown", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}});
  o.setLocalScale({2, 2, 1});
  const UiRect& r = *o.find<UiRect>();
  Vec2 local;
  ASSERT_TRUE(r.screenPointToLocal({600, 250}, nullptr, local));
  expectNear(local, {50, 0}, "local units are before the object's scale");
  EXPECT_TRUE(r.contains({598, 250}));
  EXPECT_FALSE(r.contains({612, 250}));  // local 56, beyond the half width of 50
  o.setLocalScale({0, 0, 1});            // a group shrunk to nothing takes no presses
  EXPECT_FALSE(r.screenPointToLocal({500, 250}, nullptr, local));
  EXPECT_FALSE(r.contains({500, 250}));
}

}  // namespace
