// The player's control settings in the shipped play scene: stored under their own keys and
// clamped, and the joystick and jump button laid out, swapped, faded and brought to the thumb
// as they ask, at phone and desktop sizes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "content/content_world.h"
#include "engine/input/input.h"
#include "engine/platform/ads.h"
#include "engine/platform/haptics.h"
#include "engine/platform/prefs.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/common/hub.h"
#include "game/menus/control_settings_view.h"
#include "game/play/game_master.h"
#include "game/play/pause_pages.h"
#include "game/player/control_settings.h"
#include "game/player/left_joystick.h"
#include "game/player/on_screen_controls.h"
#include "game/progress/start_level.h"

namespace {

using eng::Vec2;
using game::ControlSettings;
namespace platform = eng::platform;

struct Box {
  float x0, y0, x1, y1;
};

Box boxOf(const eng::SceneObject& o) {
  eng::Vec3 c[4];
  o.find<eng::UiRect>()->worldCorners(c);
  return {c[0].x, c[0].y, c[2].x, c[2].y};
}

bool overlap(const Box& a, const Box& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

struct Controls : ::testing::Test, ContentWorld {
  platform::Prefs& prefs() { return platform::Prefs::of(world); }
  void play(Vec2 screen, const ControlSettings& s) {
    s.store(prefs());
    eng::Input::of(world)->setScreenSize(screen);
    game::setStartLevel(world, 0);
    ASSERT_TRUE(world.loadSceneNow("GamePlay"));
    frames(3);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(1.0f / 60);
  }
  eng::SceneObject& ring() { return *world.findByPath("/Canvas/JoystickHandler"); }
  eng::SceneObject& jump() { return *world.findByPath("/Canvas/JumpButton"); }
  game::LeftJoystick& stick() { return *ring().find<game::LeftJoystick>(); }
  game::OnScreenControls& controls() {
    return *world.findByPath("/Canvas/Controls")->find<game::OnScreenControls>();
  }
  void pointer(eng::PointerSample::Kind kind, Vec2 at) {
    eng::Input::of(world)->addPointer({kind, 1, at});
    frames(1);
  }
};

TEST_F(Controls, StoredUnderTheirOwnKeysAndClampedToTheirRanges) {
  EXPECT_EQ(ControlSettings::load(prefs()), ControlSettings{})
      << "nothing stored gives the defaults";
  struct Case {
    int size, opacity, left, follow, vibration;
    ControlSettings want;
  } cases[] = {
      {120, 60, 1, 1, 0, {120, 60, true, true, false}},
      {79, 29, 0, 0, 1, {80, 30, false, false, true}},
      {141, 101, 7, -1, 2, {140, 100, true, true, true}},
      {-2147483647 - 1, 2147483647, 0, 0, 0, {80, 100, false, false, false}},
  };
  platform::Prefs& prefs = this->prefs();
  for (const Case& c : cases) {
    prefs.setInt(game::kControlSizeKey, c.size);
    prefs.setInt(game::kControlOpacityKey, c.opacity);
    prefs.setInt(game::kLeftHandedKey, c.left);
    prefs.setInt(game::kFollowThumbKey, c.follow);
    prefs.setInt(game::kVibrationKey, c.vibration);
    EXPECT_EQ(ControlSettings::load(prefs), c.want) << c.size << " " << c.opacity;
  }
  ControlSettings{200, 10, true, false, false}.store(prefs);
  EXPECT_EQ(prefs.getInt("controls.size"), 140) << "stored clamped";
  EXPECT_EQ(prefs.getInt("controls.opacity"), 30);
  EXPECT_EQ(prefs.getInt("controls.leftHanded"), 1);
  EXPECT_EQ(prefs.getInt("controls.followThumb"), 0);
  EXPECT_EQ(prefs.getInt("controls.vibration"), 0);
}

bool inside(const Box& b, const eng::Rect& area) {
  constexpr float e = 0.5f;
  return b.x0 >= area.min.x - e && b.y0 >= area.min.y - e && b.x1 <= area.max.x + e &&
         b.y1 <= area.max.y + e;
}

// At every size of the layout check, the banner up and a notch on one of them, the two controls
// and their touch areas stay inside the usable rectangle and apart, on the sides the player
// chose; each area reaches beyond its picture; the catcher that brings the ring to the thumb
// covers the joystick's half of the usable rectangle, and a drag to any corner keeps the ring
// inside that half.
TEST_F(Controls, SizesAndSidesFitTheUsableAreaOfEveryScreen) {
  struct Screen {
    Vec2 size;
    eng::Insets insets{};
  } screens[] = {{{640, 360}},   {{1280, 720}},
                 {{915, 412}},   {{2400, 1080}},
                 {{1024, 768}},  {{2778, 1284}},
                 {{3200, 1440}}, {{2520, 1080}},
                 {{844, 390}},   {{2400, 1080}, {132, 0, 132, 63}}};
  for (const bool left : {false, true})
    for (const int size : {80, 100, 140})
      for (const Screen& screen : screens) {
        SCOPED_TRACE(testing::Message()
                     << screen.size.x << "x" << screen.size.y << " size " << size
                     << (left ? " left-handed" : "") << (screen.insets.left ? " notch" : ""));
        ContentWorld again;  // a fresh world and data folder for each case
        ControlSettings{size, 100, left, true, true}.store(platform::Prefs::of(again.world));
        eng::Input::of(again.world)->setScreenSize(screen.size);
        eng::UiSystem& ui = *eng::UiSystem::of(again.world);
        ui.setSafeInsets(screen.insets);
        auto banner =
            platform::Ads::of(again.world)
                ->network()
                .createBanner("unit", platform::AdSize::SmartBanner, platform::AdPosition::Top);
        banner->load({});
        game::setStartLevel(again.world, 0);
        ASSERT_TRUE(again.world.loadSceneNow("GamePlay"));
        auto frames = [&](int n) {
          for (int i = 0; i < n; ++i) again.world.frame(1.0f / 60);
        };
        frames(3);
        const eng::Rect area = ui.usableArea();
        ASSERT_LT(area.max.y, screen.size.y) << "the banner is up";
        eng::SceneObject* ringObj = again.world.findByPath("/Canvas/JoystickHandler");
        eng::SceneObject* jumpObj = again.world.findByPath("/Canvas/JumpButton");
        const Box ring = boxOf(*ringObj), button = boxOf(*jumpObj);
        const Box ringArea = boxOf(*ringObj->findChild("TouchArea"));
        const Box jumpArea = boxOf(*jumpObj->findChild("TouchArea"));
        EXPECT_EQ(ring.x1 < button.x0, !left) << "the joystick's side";
        for (const Box& b : {ring, button, ringArea, jumpArea}) EXPECT_TRUE(inside(b, area));
        EXPECT_FALSE(overlap(ringArea, jumpArea));
        EXPECT_FALSE(overlap(ring, button));
        EXPECT_GT(ringArea.x1 - ringArea.x0, ring.x1 - ring.x0);
        EXPECT_GT(jumpArea.x1 - jumpArea.x0, button.x1 - button.x0);
        EXPECT_NEAR(ring.x1 - ring.x0, 320 * size / 100.0f * ringObj->lossyScale().x, 0.01f);

        const float mid = std::floor((area.min.x + area.max.x) / 2);
        const eng::Rect half =
            left ? eng::Rect{{mid, area.min.y}, area.max} : eng::Rect{area.min, {mid, area.max.y}};
        const Box thumb = boxOf(*again.world.findByPath("/Canvas/ThumbArea"));
        EXPECT_NEAR(thumb.x0, half.min.x, 0.5f);
        EXPECT_NEAR(thumb.x1, half.max.x, 0.5f);
        EXPECT_NEAR(thumb.y0, half.min.y, 0.5f);
        EXPECT_NEAR(thumb.y1, half.max.y, 0.5f);

        eng::Input& input = *eng::Input::of(again.world);
        const Vec2 centre{(ring.x0 + ring.x1) / 2, (ring.y0 + ring.y1) / 2};
        input.addPointer({eng::PointerSample::Down, 1, centre});
        frames(1);
        for (const Vec2 corner :
             {Vec2{-1e4f, -1e4f}, Vec2{1e4f, 1e4f}, Vec2{-1e4f, 1e4f}, Vec2{1e4f, -1e4f}}) {
          input.addPointer({eng::PointerSample::Move, 1, centre + corner});
          frames(1);
          EXPECT_TRUE(inside(boxOf(*ringObj), half))
              << "dragged toward " << corner.x << "," << corner.y;
          input.addPointer({eng::PointerSample::Move, 1, centre});
          frames(1);
        }
        input.addPointer({eng::PointerSample::Up, 1, centre});
        frames(1);
      }
}

TEST_F(Controls, TheDefaultsKeepTheAuthoredLayout) {
  play({1280, 720}, ControlSettings{});
  // The template's ring: 320 units centred at (270, 270) from the bottom-left, at scale 2/3.
  const Box box = boxOf(ring());
  EXPECT_NEAR(box.x0, (270 - 160) * 2.0f / 3, 0.01f);
  EXPECT_NEAR(box.x1, (270 + 160) * 2.0f / 3, 0.01f);
  EXPECT_FALSE(world.findByPath("/Canvas/ThumbArea")->activeSelf());
  EXPECT_FALSE(stick().rightHalf);
}

TEST_F(Controls, APressInTheJoysticksHalfBringsTheRingUnderTheThumb) {
  play({915, 412}, ControlSettings{140, 100, false, true, true});
  const Vec2 at{330, 300};  // well outside the ring, in the left half
  ASSERT_FALSE(overlap(boxOf(ring()), {at.x - 1, at.y - 1, at.x + 1, at.y + 1}));
  pointer(eng::PointerSample::Down, at);
  const Box placed = boxOf(ring());
  EXPECT_NEAR((placed.x0 + placed.x1) / 2, at.x, 0.01f);
  EXPECT_NEAR((placed.y0 + placed.y1) / 2, at.y, 0.01f);
  EXPECT_TRUE(stick().held());
  EXPECT_NEAR(stick().inputVector.length(), 0, 1e-5f) << "as a press at the ring's centre";
  // From there the joystick's own drag and release rules apply.
  pointer(eng::PointerSample::Move, {at.x + 40, at.y});
  EXPECT_GT(stick().inputVector.x, 0.3f);
  pointer(eng::PointerSample::Up, {at.x + 40, at.y});
  EXPECT_FALSE(stick().held());
  EXPECT_EQ(stick().inputVector, (eng::Vec3{0, 0, 0}));

  // Near the middle the ring stays whole in its half.
  pointer(eng::PointerSample::Down, {455, 200});
  EXPECT_LE(boxOf(ring()).x1, 457.5f + 0.01f);
  pointer(eng::PointerSample::Up, {455, 200});
}

TEST_F(Controls, KeysFadeTheControlsAndTheFirstTouchBringsThemBackAndActs) {
  play({1280, 720}, ControlSettings{100, 60, false, false, true});
  const eng::Image& ringImage = *ring().find<eng::Image>();
  EXPECT_NEAR(ringImage.color.a, 0.6f, 1e-4f) << "the opacity setting";
  eng::Input::of(world)->setAxis({1, 0});
  frames(30);
  EXPECT_EQ(controls().shown(), 0.0f);
  EXPECT_EQ(ringImage.color.a, 0.0f);
  EXPECT_EQ(jump().find<eng::Image>()->color.a, 0.0f);
  eng::Input::of(world)->setAxis({0, 0});
  frames(5);
  EXPECT_EQ(controls().shown(), 0.0f) << "letting go of the keys is still the keys";
  // The first touch lands on the faded ring and steers.
  const Box r = boxOf(ring());
  pointer(eng::PointerSample::Down, {r.x1 - 5, (r.y0 + r.y1) / 2});
  EXPECT_TRUE(stick().held());
  EXPECT_GT(stick().inputVector.x, 0.9f);
  frames(30);
  EXPECT_EQ(controls().shown(), 1.0f);
  EXPECT_NEAR(ringImage.color.a, 0.6f, 1e-4f);
}

TEST_F(Controls, VibrationFollowsTheSetting) {
  for (const bool on : {true, false}) {
    ContentWorld fresh;
    ControlSettings s;
    s.vibration = on;
    s.store(platform::Prefs::of(fresh.world));
    game::setStartLevel(fresh.world, 0);
    ASSERT_TRUE(fresh.world.loadSceneNow("GamePlay"));
    platform::Haptics& haptics = *platform::Haptics::of(fresh.world);
    EXPECT_EQ(haptics.enabled(), on);
    for (int i = 0; i < 60; ++i) fresh.world.frame(1.0f / 60);  // lands
    eng::Input::of(fresh.world)->pressKey("space");
    for (int i = 0; i < 5; ++i) fresh.world.frame(1.0f / 60);
    EXPECT_EQ(haptics.pulses(), on ? 1 : 0) << "one pulse for the jump";
  }
}

// Mid-level, the pause window's controls page changes the settings, and the running controls
// follow at once: laid out as a level started with them, and working from their new places.
TEST_F(Controls, ThePauseWindowChangesTheRunningControlsAtOnce) {
  const ControlSettings changed{140, 50, true, true, false};
  Box startedRing, startedJump, startedRingArea;
  {
    ContentWorld fresh;  // a level started with the changed settings, for comparison
    changed.store(platform::Prefs::of(fresh.world));
    game::setStartLevel(fresh.world, 0);
    ASSERT_TRUE(fresh.world.loadSceneNow("GamePlay"));
    for (int i = 0; i < 3; ++i) fresh.world.frame(1.0f / 60);
    eng::SceneObject& r = *fresh.world.findByPath("/Canvas/JoystickHandler");
    startedRing = boxOf(r);
    startedRingArea = boxOf(*r.findChild("TouchArea"));
    startedJump = boxOf(*fresh.world.findByPath("/Canvas/JumpButton"));
  }
  play({1280, 720}, ControlSettings{});
  // The player drags the ring away first: the change puts it back in its place.
  const Box authored = boxOf(ring());
  const Vec2 centre{(authored.x0 + authored.x1) / 2, (authored.y0 + authored.y1) / 2};
  pointer(eng::PointerSample::Down, centre);
  pointer(eng::PointerSample::Move, {centre.x + 300, centre.y + 100});
  pointer(eng::PointerSample::Up, {centre.x + 300, centre.y + 100});

  auto& gm = *game::findHub(world)->find<game::GameMaster>();
  gm.PauseGame();
  frames(2);
  auto& pages = *world.findByPath("/Canvas/PauseWindow")->find<game::PausePages>();
  pages.ShowControls();
  frames(1);
  auto& view =
      *world.findByPath("/Canvas/PauseWindow/ControlsPanel")->find<game::ControlSettingsView>();
  view.sizeSlider->setValue(140);
  view.opacitySlider->setValue(50);
  view.ToggleLeftHanded();
  view.ToggleFollowThumb();
  view.ToggleVibration();
  frames(1);
  EXPECT_EQ(ControlSettings::load(prefs()), changed);
  EXPECT_EQ(controls().settings(), changed) << "while still paused";
  struct Pair {
    const char* what;
    Box now, started;
  } pairs[] = {{"ring", boxOf(ring()), startedRing},
               {"ring's touch area", boxOf(*ring().findChild("TouchArea")), startedRingArea},
               {"jump button", boxOf(jump()), startedJump}};
  for (const Pair& p : pairs) {
    EXPECT_NEAR(p.now.x0, p.started.x0, 0.01f) << p.what;
    EXPECT_NEAR(p.now.y0, p.started.y0, 0.01f) << p.what;
    EXPECT_NEAR(p.now.x1, p.started.x1, 0.01f) << p.what;
    EXPECT_NEAR(p.now.y1, p.started.y1, 0.01f) << p.what;
  }
  EXPECT_TRUE(stick().rightHalf);
  EXPECT_TRUE(world.findByPath("/Canvas/ThumbArea")->activeSelf());
  EXPECT_FALSE(platform::Haptics::of(world)->enabled());

  gm.PauseGame();
  frames(30);
  EXPECT_NEAR(ring().find<eng::Image>()->color.a, 0.5f, 1e-4f);
  // The joystick works from its new place: a press at its right edge steers right.
  const Box r = boxOf(ring());
  pointer(eng::PointerSample::Down, {r.x1 - 5, (r.y0 + r.y1) / 2});
  EXPECT_GT(stick().inputVector.x, 0.9f);
  pointer(eng::PointerSample::Up, {r.x1 - 5, (r.y0 + r.y1) / 2});
  // The next pause opens on the first page again.
  gm.PauseGame();
  frames(2);
  EXPECT_TRUE(world.findByPath("/Canvas/PauseWindow/Panel")->activeSelf());
  EXPECT_FALSE(pages.showsControls());
}

// The settings view stores every change at once, and its preview shows the controls as the
// play scene will place them.
TEST_F(Controls, TheSettingsViewStoresAndPreviewsEveryChange) {
  ASSERT_TRUE(world.loadSceneNow("Menu"));
  frames(2);
  eng::SceneObject* window = world.findByPath("/SettingsCanvas/Window");
  ASSERT_NE(window, nullptr);
  auto& view = *window->find<game::ControlSettingsView>();
  EXPECT_EQ(view.settings(), ControlSettings{});
  view.sizeSlider->setValue(139.6f);
  view.opacitySlider->setValue(10);  // the slider's own range stops it at 30
  frames(1);
  view.ToggleLeftHanded();
  view.ToggleFollowThumb();
  view.ToggleVibration();
  frames(1);
  EXPECT_EQ(ControlSettings::load(prefs()), (ControlSettings{140, 30, true, true, false}));
  EXPECT_EQ(view.sizeText->text, "140 %");
  EXPECT_TRUE(view.leftHandedCheck->enabled());
  EXPECT_FALSE(view.vibrationCheck->enabled());
  EXPECT_FALSE(platform::Haptics::of(world)->enabled());
  const Box small = boxOf(view.previewJoystick->object());
  const Box smallJump = boxOf(view.previewJump->object());
  EXPECT_GT(small.x0, smallJump.x1) << "swapped in the preview";
  EXPECT_NEAR(view.previewJoystick->object().find<eng::Image>()->color.a, 0.3f, 1e-4f);

  // The play scene then starts with them.
  game::setStartLevel(world, 0);
  ASSERT_TRUE(world.loadSceneNow("GamePlay"));
  frames(3);
  EXPECT_EQ(controls().settings(), (ControlSettings{140, 30, true, true, false}));
  EXPECT_GT(boxOf(ring()).x0, boxOf(jump()).x1);
}

}  // namespace
