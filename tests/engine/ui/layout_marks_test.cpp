// A layout pass lays out only what changed: every kind of change, made to two copies of the same
// UI, leaves the copy laid out from its marks exactly where the copy laid out in full every pass
// lies, and a frame with no change lays out nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/loader.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/ads.h"
#include "engine/platform/house_ads.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"

using namespace eng;

namespace {

// Asks for a full pass before each of the UI system's passes: the reference.
struct EveryPass : System {
  // The low order puts both hooks ahead of the UI system's own, so each request is in place when
  // the pass it is meant for starts.
  int order() const override { return -100; }
  void beginFrame(World& w) override { UiSystem::of(w)->relayoutAll(); }
  void lateFrame(World& w) override { UiSystem::of(w)->relayoutAll(); }
};

// Filled by position in the calls below, so the order of the fields matters. On an axis where the
// anchors differ, size is added to the span between them: Row, with anchors 0 to 1 and size -20,
// is 380 wide in a parent 400 wide.
struct Box {
  Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
  Vec2 pos{0, 0}, size{100, 100};
};

// A screen canvas holding what the game's screens hold: stretched backdrops, a fitted window
// with content sticking out, a HUD panel in the usable area, a mask, a slider, and rectangles
// under a plain object.
struct Ui {
  // The world comes first because the references below are initialised from it, in the order they
  // are declared. The banners come after it and so are released before it.
  World world;
  Input& input = Input::install(world);
  UiSystem& ui = UiSystem::install(world);
  platform::Ads& ads = platform::Ads::install(world);
  std::vector<std::shared_ptr<platform::BannerView>> banners;
  SceneObject* canvas = nullptr;

  explicit Ui(bool full) {
    if (full) world.addSystem(std::make_unique<EveryPass>());
    // The screen equals the canvas's reference resolution, so the scale factor starts at 1 and the
    // sizes below are pixels too.
    input.setScreenSize({1000, 500});
    canvas = &world.create("Canvas");
    canvas->add<UiRect>();
    canvas->add<Canvas>().referenceResolution = {1000, 500};
    SceneObject& backdrop = rect("Backdrop", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    SceneObject& panel =
        rect("Panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}}, &backdrop);
    panel.find<UiRect>()->setSafeArea(true);
    panel.find<UiRect>()->setFitInside(true);
    // Centred 250 above the panel's centre and 100 tall, it spans 200 to 300 while the panel ends
    // at 200 and the screen at 250, so the fit has content outside the window to deal with.
    rect("Ribbon", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 250}, {300, 100}}, &panel);
    SceneObject& row = rect("Row", {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-20, 60}}, &panel);
    rect("Label", {{1, 1}, {1, 1}, {1, 1}, {-10, -5}, {80, 30}}, &row).add<Text>().text = "Play";
    SceneObject& hud = rect("Hud", {{0, 1}, {0, 1}, {0, 1}, {36, -30}, {200, 50}});
    hud.find<UiRect>()->setSafeArea(true);
    rect("Icon", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {5, 0}, {40, 40}}, &hud);
    SceneObject& masked = rect("Masked", {{1, 0}, {1, 0}, {1, 0}, {-20, 20}, {300, 100}});
    masked.add<Mask>();
    rect("Inner", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {500, 50}}, &masked);
    SceneObject& track = rect("Track", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {300, 20}});
    Slider& slider = track.add<Slider>();
    slider.fillRect.reset(
        rect("Fill", {{0, 0}, {0.5f, 1}, {0, 0.5f}, {0, 0}, {0, 0}}, &track).find<UiRect>());
    slider.handleRect.reset(
        rect("Handle", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 30}}, &track)
            .find<UiRect>());
    slider.value = 0.25f;
    // Holder gets no UiRect, so the layout has to reach Loose and Corner through an object that
    // has no rectangle of its own.
    SceneObject& holder = world.create("Holder", canvas);
    SceneObject& loose =
        rect("Loose", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}}, &holder);
    loose.setLocalPosition({-300, 0, 0});
    rect("Corner", {{0, 0}, {0, 0}, {0, 0}, {4, 4}, {30, 30}}, &loose)
        .find<UiRect>()
        ->setSafeArea(true);
    // The first layouts happen here, so the tests start from a settled tree and count only what
    // their own changes cause.
    frames(2);
  }

  // Without a parent the new object goes directly under the canvas, which must exist by then. The
  // change table uses this too, to add to a UI already laid out.
  SceneObject& rect(const char* name, const Box& b, SceneObject* parent = nullptr) {
    SceneObject& o = world.create(name, parent ? parent : canvas);
    UiRect& r = o.add<UiRect>();
    r.setAnchors(b.anchorMin, b.anchorMax);
    r.setPivot(b.pivot);
    r.setAnchoredPosition(b.pos);
    r.setSizeDelta(b.size);
    return o;
  }
  // The path must name an object that exists at that moment, since the result is dereferenced
  // unchecked. Hidden objects have to be found as well: the table changes Ribbon and shows Panel
  // again while Panel is inactive.
  SceneObject& at(const std::string& path) { return *world.findByPath("/Canvas/" + path); }
  UiRect& rectAt(const std::string& path) { return *at(path).find<UiRect>(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(1.0f / 60);
  }
  void banner(bool up) {
    // The banner is created and loaded on the first call only; later calls show or hide that same
    // one.
    if (banners.empty()) {
      auto b = ads.network().createBanner("unit", platform::AdSize::SmartBanner,
                                          platform::AdPosition::Top);
      b->load({});
      banners.push_back(b);
    }
    for (auto& b : banners) up ? b->show() : b->hide();
  }
};

// Every object below the canvas, in tree order.
void collect(SceneObject& o, std::vector<SceneObject*>& out) {
  // A destroyed object is left out with everything below it, even if its parent still lists it.
  // The object passed in is itself the first entry.
  if (o.destroyed()) return;
  out.push_back(&o);
  for (SceneObject* c : o.children()) collect(*c, out);
}

// Compares exactly, without a tolerance, as both copies should reach the same numbers. A failed
// ASSERT leaves only this function, and guards what follows: equal counts before indexing, and a
// rectangle on both sides or on neither before reading them.
void expectSame(Ui& marks, Ui& full, const std::string& when) {
  std::vector<SceneObject*> a, b;
  collect(*marks.canvas, a);
  collect(*full.canvas, b);
  ASSERT_EQ(a.size(), b.size()) << when;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::string what = when + ": " + a[i]->path();
    ASSERT_EQ(a[i]->name(), b[i]->name()) << what;
    EXPECT_EQ(a[i]->localPosition(), b[i]->localPosition()) << what;
    EXPECT_EQ(a[i]->localScale(), b[i]->localScale()) << what;
    const UiRect* ra = a[i]->find<UiRect>();
    const UiRect* rb = b[i]->find<UiRect>();
    ASSERT_EQ(ra == nullptr, rb == nullptr) << what;
    if (!ra) continue;
    EXPECT_EQ(ra->anchoredPosition(), rb->anchoredPosition()) << what;
    EXPECT_EQ(ra->sizeDelta(), rb->sizeDelta()) << what;
    EXPECT_EQ(ra->size(), rb->size()) << what;
    Vec3 ca[4], cb[4];
    ra->worldCorners(ca);
    rb->worldCorners(cb);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(ca[k], cb[k]) << what << " corner " << k;
  }
}

// Grows a rectangle in every late hook, between the frame's two layout passes.
struct Grow : Component {
  static constexpr const char* kTypeName = "GrowTest";
  Ref<UiRect> target;
  void onLateFrame() override {
    if (UiRect* r = target.get()) r->setSizeDelta(r->sizeDelta() + Vec2{10, 4});
  }
};

// make runs once on each copy, so it must depend on nothing but the Ui it is given.
struct Change {
  const char* what;
  std::function<void(Ui&)> make;
};

// The rows build on each other, as one pair of UIs goes through them in order. Showing the window
// needs the row that hid it, Icon's path differs between its two moves, and Ribbon can't be used
// after the row that destroys it.
const Change kChanges[] = {
    {"the screen shrinks",
     [](Ui& u) {
       // This is 0.64 of the reference width but 0.72 of its height, so the canvas changes shape
       // as well as scale.
       u.input.setScreenSize({640, 360});
     }},
    {"the screen grows wide",
     [](Ui& u) {
       u.input.setScreenSize({2400, 1080});
     }},
    {"the banner comes up", [](Ui& u) { u.banner(true); }},
    {"the banner goes", [](Ui& u) { u.banner(false); }},
    {"notch insets",
     [](Ui& u) {
       // Concerns the three rectangles set to the safe area: Panel, Hud and Corner. The insets
       // stay in force for all later rows.
       u.ui.setSafeInsets({44, 0, 30, 21});
     }},
    {"a text changes",
     [](Ui& u) { u.at("Backdrop/Panel/Row/Label").find<Text>()->text = "Again"; }},
    {"the window is hidden", [](Ui& u) { u.at("Backdrop/Panel").setActive(false); }},
    {"a hidden window grows",
     [](Ui& u) {
       // Panel is inactive here, so this change must not be lost by the time the next row shows it
       // again.
       u.rectAt("Backdrop/Panel/Ribbon").setSizeDelta({700, 300});
     }},
    {"the window shows again", [](Ui& u) { u.at("Backdrop/Panel").setActive(true); }},
    {"an icon moves to another parent",
     [](Ui& u) { u.at("Hud/Icon").setParent(&u.at("Backdrop/Panel/Row"), false); }},
    {"and back, keeping its place",
     [](Ui& u) { u.at("Backdrop/Panel/Row/Icon").setParent(&u.at("Hud"), true); }},
    {"stretched anchors change",
     [](Ui& u) {
       u.rectAt("Backdrop/Panel/Row").setAnchors({0.1f, 0.2f}, {0.9f, 0.4f});
     }},
    {"a pivot changes",
     [](Ui& u) {
       u.rectAt("Backdrop/Panel").setPivot({0, 1});
     }},
    {"a size changes inside the fitted window",
     [](Ui& u) {
       // The anchors now span 0.8 by 0.2 of the parent, so in a panel of 400 by 400 Row becomes
       // 320 + 400 = 720 wide and 80 + 200 = 280 tall, wider than the window around it.
       u.rectAt("Backdrop/Panel/Row").setSizeDelta({400, 200});
     }},
    {"the fitted window's own size",
     [](Ui& u) {
       u.rectAt("Backdrop/Panel").setSizeDelta({900, 300});
     }},
    {"a panel's offset",
     [](Ui& u) {
       u.rectAt("Hud").setAnchoredPosition({80, -60});
     }},
    {"a position written directly",
     [](Ui& u) {
       // Bypasses the rectangle's setters: the layout has to notice the moved object and derive
       // anchoredPosition from it.
       u.at("Hud").setLocalPosition({120, 40, 0});
     }},
    {"a scale below the fitted window",
     [](Ui& u) {
       // Ribbon is 700 by 300 since an earlier row, so it now covers 1050 by 600 of the panel's
       // units with no rectangle field changed.
       u.at("Backdrop/Panel/Ribbon").setLocalScale({1.5f, 2, 1});
     }},
    {"pivot and anchors changed in place",
     [](Ui& u) {
       // The corners stay put while anchoredPosition and sizeDelta are rewritten to match, and
       // expectSame compares those too.
       UiRect& r = u.rectAt("Backdrop/Panel/Row/Label");
       r.setPivotKeepPlace({0, 0});
       r.setAnchorsKeepPlace({0, 0}, {1, 1});
     }},
    {"a child added to the fitted window",
     [](Ui& u) {
       // Hangs from 40 to 160 units below the panel's bottom edge, so it sticks out of the window.
       u.rect("Extra", {{0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {0, -40}, {500, 120}},
              &u.at("Backdrop/Panel"));
     }},
    {"a child destroyed", [](Ui& u) { u.world.destroy(u.at("Backdrop/Panel/Ribbon")); }},
    {"a slider's value", [](Ui& u) { u.at("Track").find<Slider>()->setValue(0.9f); }},
    {"the plain object between rectangles moves",
     [](Ui& u) {
       u.at("Holder").setLocalPosition({-60, -150, 0});
     }},
    {"the plain object scales",
     [](Ui& u) {
       u.at("Holder").setLocalScale({0.5f, 0.5f, 1});
     }},
    {"the canvas's reference resolution",
     [](Ui& u) {
       u.canvas->find<Canvas>()->referenceResolution = {1600, 900};
     }},
    {"a field set by name",
     [](Ui& u) {
       EXPECT_EQ(content::setField(u.world, u.rectAt("Masked"), "sizeDelta", "[120, 60]"), "");
     }},
    {"the screen turns upright",
     [](Ui& u) {
       u.input.setScreenSize({412, 915});
     }},
    {"and back",
     [](Ui& u) {
       u.input.setScreenSize({915, 412});
     }},
};

TEST(LayoutMarks, EveryChangeLaysOutAsAFullPassWouldAndAStillFrameLaysOutNothing) {
  Ui marks(false), full(true);
  expectSame(marks, full, "as built");
  for (const Change& c : kChanges) {
    c.make(marks);
    c.make(full);
    // Checks three frames, not one, so that a copy which settles late or drifts afterwards is
    // caught as well.
    for (int i = 0; i < 3; ++i) {
      marks.frames(1);
      full.frames(1);
      expectSame(marks, full, std::string(c.what) + ", frame " + std::to_string(i + 1));
    }
    // Read once the change has had its three frames. Only the marked copy is counted, because the
    // other is told to lay out everything in every pass.
    const std::size_t before = marks.ui.laidOut();
    marks.frames(2);
    EXPECT_EQ(marks.ui.laidOut(), before) << c.what << ": a still frame lays out nothing";
  }
}

TEST(LayoutMarks, ChangesMadeBetweenTheTwoPassesOfAFrameAreDrawnInPlace) {
  // A late hook's change is laid out by the pass before drawing, as the full pass lays it out.
  Ui marks(false), full(true);
  // Each copy gets its own Grow aimed at its own Row; a shared target would grow twice in one copy
  // and not at all in the other.
  for (Ui* u : {&marks, &full}) {
    Grow& g = u->at("Backdrop").add<Grow>();
    g.target.reset(&u->rectAt("Backdrop/Panel/Row"));
  }
  // Row grows in every frame, so none is still and laidOut is not checked. Its sizeDelta goes from
  // (-20, 60) to (20, 76) over the four frames.
  for (int i = 0; i < 4; ++i) {
    marks.frames(1);
    full.frames(1);
    expectSame(marks, full, "growing, frame " + std::to_string(i + 1));
  }
}

}  // namespace
