/*
 * Drives buttons and sliders through queued pointer samples and whole world frames, then checks
 * what they did through a counting component. Bindings are given as JSON, resolved against the
 * live world when they are set, and call operations on that component when the widget fires. The
 * button tests cover clicks, refused bindings and a target destroyed after binding; the slider
 * tests cover dragging, clamping and the rects that follow the value. A result can be read only
 * after a frame has run, as the queued samples are handled there.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/content/loader.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/ui/ui_fixture.h"

using namespace eng;
using uitest::Box;
using uitest::UiWorld;

namespace {

// The far end of the bindings: counts the operations called.
class Target : public Component {
 public:
  // The "component" entry of a binding is matched against this string, so the JSON in the tests
  // has to spell it the same way.
  static constexpr const char* kTypeName = "UiTestTarget";
  static void describe(TypeBuilder<Target>& t) {
    t.op("Ping", &Target::Ping).op("Down", &Target::Down).op("Up", &Target::Up);
  }
  int pings = 0, downs = 0, ups = 0;
  void Ping() { ++pings; }
  void Down() { ++downs; }
  void Up() { ++ups; }
};

// Members are built in declaration order, so hub has to stay above target, which is added to it.
struct Widgets : UiWorld {
  SceneObject& hub = world.create("Hub");
  Target& target = hub.add<Target>();
  log::Capture logged;
  // Bindings look the component up by type name, so the type has to be registered before a test
  // calls bind.
  Widgets() { types().add<Target>(); }
  void tap(Vec2 at, Vec2 releaseAt) {
    // Both samples are queued before the single frame, so press and release are handled within it.
    pointer(PointerSample::Down, 0, at);
    pointer(PointerSample::Up, 0, releaseAt);
    frame();
  }
  // Returns the error text of the field setter; an empty string means the JSON was accepted.
  std::string bind(Component& c, const char* field, const std::string& json) {
    return content::setField(world, c, field, json);
  }
};

const char* kPing = R"([{"target": "/Hub", "component": "UiTestTarget", "operation": "Ping"}])";

TEST_F(Widgets, ButtonClickCallsTheBoundOperations) {
  SceneObject& o = element("Jump", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {100, 100}});
  Button& button = o.add<Button>();
  ASSERT_EQ(bind(button, "onClick",
                 R"([{"target": "/Hub", "component": "UiTestTarget", "operation": "Ping"},
                     {"target": "/Hub", "component": "UiTestTarget", "operation": "Ping"}])"),
            "");
  // The button covers 100 to 200 on both axes, so a release 10 pixels from the press is still on
  // it and counts as a click.
  tap({150, 150}, {160, 150});
  EXPECT_EQ(target.pings, 2) << "both bindings, in order";
  tap({150, 150}, {400, 400});
  EXPECT_EQ(target.pings, 2) << "released off the button: no click";
  button.interactable = false;
  tap({150, 150}, {150, 150});
  EXPECT_EQ(target.pings, 2) << "not interactable";
  EXPECT_EQ(button.tint(), button.disabledColor);
  // Pressed while not interactable, made interactable before the release: still no click.
  pointer(PointerSample::Down, 0, {150, 150});
  // The press needs a frame of its own, or it would be handled after interactable has turned true.
  frame();
  button.interactable = true;
  pointer(PointerSample::Up, 0, {150, 150});
  frame();
  EXPECT_EQ(target.pings, 2);
  // A complete tap runs both bindings again: 2 + 2 = 4.
  tap({150, 150}, {150, 150});
  EXPECT_EQ(target.pings, 4);
}

TEST_F(Widgets, BindingsAreCheckedWhenRead) {
  SceneObject& o = element("B", {});
  Button& button = o.add<Button>();
  struct Case {
    std::string json, mustName1, mustName2;
  } cases[] = {
      {R"([{"target": "/Hub", "component": "UiTestTarget", "operation": "Pong"}])", "UiTestTarget",
       "Pong"},
      {R"([{"target": "/Hub", "component": "NoSuchType", "operation": "Ping"}])", "NoSuchType", ""},
      {R"([{"target": "/Canvas", "component": "UiTestTarget", "operation": "Ping"}])", "/Canvas",
       "UiTestTarget"},
      {R"([{"target": "/Nowhere", "component": "UiTestTarget", "operation": "Ping"}])", "/Nowhere",
       ""},
      {R"([{"target": "/Hub", "component": "UiTestTarget", "operation": "Ping", "x": 1}])", "\"x\"",
       ""},
      {R"([{"target": "/Hub", "operation": "Ping"}])", "component", ""},
  };
  for (const Case& c : cases) {
    const std::string err = bind(button, "onClick", c.json);
    // Searching for an empty string succeeds at position 0, so a case that leaves mustName2 empty
    // checks only the first name.
    EXPECT_NE(err.find(c.mustName1), std::string::npos) << c.json << " -> " << err;
    EXPECT_NE(err.find(c.mustName2), std::string::npos) << c.json << " -> " << err;
  }
  // Written back in the form it is read.
  ASSERT_EQ(bind(button, "onClick", kPing), "");
  // Compared as parsed JSON, so spacing and key order do not matter.
  const nlohmann::json back = button.type().field("onClick")->write(button);
  EXPECT_EQ(back, nlohmann::json::parse(kPing));
}

TEST_F(Widgets, ABindingWhoseTargetIsGoneLogsInsteadOfCalling) {
  SceneObject& o = element("B", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100}});
  Button& button = o.add<Button>();
  ASSERT_EQ(bind(button, "onClick", kPing), "");
  world.destroy(hub);
  // Carries out the destroy now, so the binding outlives its target before the tap. The log is
  // checked instead of the counter, which belonged to the destroyed object.
  world.flushDestroys();
  tap({50, 50}, {50, 50});
  ASSERT_FALSE(logged.lines().empty());
  EXPECT_NE(logged.lines().back().text.find("Ping"), std::string::npos);
}

struct Sliders : Widgets {
  // The track: x 100..300 on screen, with a fill and a handle inside it.
  SceneObject& track = element("Volume", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 20}});
  SceneObject& fill = element("Fill", {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0}}, &track);
  SceneObject& handle = element("Handle", {{0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {10, 0}}, &track);
  Slider& slider = track.add<Slider>();
  Sliders() {
    // The slider moves these two rects itself; the sizes and positions given above are only
    // starting values.
    slider.fillRect.reset(fill.find<UiRect>());
    slider.handleRect.reset(handle.find<UiRect>());
    // EXPECT rather than ASSERT, because ASSERT macros return from the function and cannot be used
    // in a constructor.
    EXPECT_EQ(bind(slider, "onPress",
                   R"([{"target": "/Hub", "component": "UiTestTarget", "operation": "Down"}])"),
              "");
    EXPECT_EQ(bind(slider, "onRelease",
                   R"([{"target": "/Hub", "component": "UiTestTarget", "operation": "Up"}])"),
              "");
  }
};

TEST_F(Sliders, PressAndDragSetTheValueFromThePointer) {
  pointer(PointerSample::Down, 0, {150, 110});
  frame();
  // The value is the pointer's share of the track: (150 - 100) / 200 = 0.25.
  EXPECT_NEAR(slider.value, 0.25f, 1e-5f);
  EXPECT_EQ(target.downs, 1);
  EXPECT_EQ(target.ups, 0);
  pointer(PointerSample::Move, 0, {250, 300});  // off the track vertically: x still counts
  frame();
  EXPECT_NEAR(slider.value, 0.75f, 1e-5f);
  pointer(PointerSample::Move, 0, {900, 110});
  frame();
  EXPECT_EQ(slider.value, 1.0f) << "clamped at the right end";
  pointer(PointerSample::Move, 0, {-50, 110});
  frame();
  EXPECT_EQ(slider.value, 0.0f) << "clamped at the left end";
  // The release is off the track, yet onRelease still runs, once for the whole drag.
  pointer(PointerSample::Up, 0, {-50, 110});
  frame();
  EXPECT_EQ(target.downs, 1);
  EXPECT_EQ(target.ups, 1);
  // After the release, code sets the value (a saved volume) and the slider shows it.
  slider.value = 0.5f;
  pointer(PointerSample::Move, 0, {300, 110});
  frame();
  EXPECT_EQ(slider.value, 0.5f) << "a moving pointer without a press changes nothing";
}

TEST_F(Sliders, FillAndHandleFollowTheValueInItsRange) {
  slider.minValue = 10;
  slider.maxValue = 20;
  pointer(PointerSample::Down, 0, {200, 110});
  pointer(PointerSample::Up, 0, {200, 110});
  frame();
  // x 200 is halfway along the track, so the value is 10 + 0.5 * 10 = 15.
  EXPECT_NEAR(slider.value, 15, 1e-4f);
  EXPECT_NEAR(fill.find<UiRect>()->size().x, 100, 1e-3f) << "fill spans half the track";
  Vec3 c[4];
  handle.find<UiRect>()->worldCorners(c);
  // Corners 0 and 2 are diagonal, so their mean is the centre: 100 + 0.5 * 200 = 200.
  EXPECT_NEAR((c[0].x + c[2].x) / 2, 200, 1e-3f) << "handle centred on the value";
  slider.value = 42;  // set by code beyond the range
  frame();
  // The frame writes the clamped value back into the field, and the fill then ends at the track's
  // right edge, 300.
  EXPECT_EQ(slider.value, 20);
  fill.find<UiRect>()->worldCorners(c);
  EXPECT_NEAR(c[2].x, 300, 1e-3f);
}

TEST_F(Sliders, ANonInteractableSliderIgnoresPresses) {
  slider.interactable = false;
  pointer(PointerSample::Down, 0, {150, 110});
  pointer(PointerSample::Up, 0, {150, 110});
  frame();
  EXPECT_EQ(slider.value, 0);
  // Neither count can be negative, so a sum of 0 means that neither operation ran.
  EXPECT_EQ(target.downs + target.ups, 0);
}

}  // namespace
