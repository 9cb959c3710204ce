/*
 * Checks that a button fires its bound action on the press, not on the release, and changes its
 * image's colour for as long as it is held. The fixture binds the button to a counting component
 * by name, activates the canvas and runs a frame. Each test then sends pointer samples, one frame
 * apiece, and reads the count and the held state.
 */
#include <gtest/gtest.h>

#include "engine/core/reflect.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/player/press_button.h"

using namespace eng;

namespace {

class Counter : public Component {
 public:
  static constexpr const char* kTypeName = "Counter";
  // The button's binding reaches the method through this registered name, so it must match the
  // "Hit" given to `onPress`.
  static void describe(TypeBuilder<Counter>& t) { t.op("Hit", &Counter::Hit); }
  int hits = 0;
  void Hit() { ++hits; }
};

struct PressButtonTest : ::testing::Test {
  World world;
  Input& input = Input::install(world);
  Counter* counter = nullptr;
  game::PressButton* button = nullptr;
  Image* image = nullptr;

  PressButtonTest() {
    UiSystem::install(world);
    counter = &world.create("Target").add<Counter>();
    SceneObject& canvas = world.createDeferred("Canvas");
    canvas.add<Canvas>().referenceResolution = input.screenSize();
    SceneObject& o = world.createDeferred("Jump", &canvas);
    auto& rect = o.add<UiRect>();
    rect.setAnchors({0, 0}, {0, 0});
    rect.setAnchoredPosition({1000, 200});
    rect.setSizeDelta({200, 200});
    image = &o.add<Image>();
    // Unequal channels make it plain that the release restores the image's own colour.
    image->color = {1, 0.5f, 0.25f, 1};
    button = &o.add<game::PressButton>();
    button->onPress.push_back({Ref<SceneObject>(&counter->object()), "Counter", "Hit"});
    world.activateTree(canvas);
    // After this layout frame the button covers x 900 to 1100 and y 100 to 300.
    world.frame(0.02f);
  }
  void pointer(PointerSample::Kind kind, Vec2 at) {
    input.addPointer({kind, 0, at});
    world.frame(0.02f);
  }
};

TEST_F(PressButtonTest, ActsOnThePressAndDarkensWhileHeld) {
  pointer(PointerSample::Down, {1000, 200});
  EXPECT_EQ(counter->hits, 1) << "before any release";
  EXPECT_TRUE(button->held());
  EXPECT_EQ(image->color, button->pressedColor);
  pointer(PointerSample::Move, {1050, 250});
  pointer(PointerSample::Up, {1050, 250});
  EXPECT_EQ(counter->hits, 1) << "the release does not act again";
  EXPECT_FALSE(button->held());
  EXPECT_EQ(image->color, (Color{1, 0.5f, 0.25f, 1}));
}

TEST_F(PressButtonTest, PressesElsewhereDoNothing) {
  pointer(PointerSample::Down, {300, 600});
  pointer(PointerSample::Up, {300, 600});
  EXPECT_EQ(counter->hits, 0);
  EXPECT_FALSE(button->held());
}

}  // namespace
