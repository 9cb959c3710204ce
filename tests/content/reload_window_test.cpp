// The shipped reload window as a hit shows it: the restart control only with 5 diamonds or
// more, the advert control where the level controller puts it, and a window sized to what it
// shows, its menu control clear of the frame's bottom edge.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/content_world.h"
#include "engine/ui/rect.h"
#include "game/play/game_master.h"
#include "game/progress/save_data.h"

namespace {

struct ReloadWindow : ::testing::Test, ContentWorld {
  void SetUp() override { ASSERT_TRUE(startPlaying()); }
  // Bottom and top of an element in the panel's own units.
  std::pair<float, float> span(const char* path) {
    const eng::SceneObject* panel = world.findByPath("/Canvas/ReloadWindow/Panel");
    const eng::SceneObject* o = world.findByPath(path);
    EXPECT_TRUE(panel && o) << path;
    eng::Vec3 c[4];
    o->find<eng::UiRect>()->worldCorners(c);
    const float a = panel->inverseTransformPoint(c[0]).y, b = panel->inverseTransformPoint(c[1]).y;
    return {std::min(a, b), std::max(a, b)};
  }
};

TEST_F(ReloadWindow, IsSizedToItsControlsAndKeepsTheMenuControlInsideTheFrame) {
  struct Case {
    int diamonds;
    bool restart;
    eng::Vec3 advert;  // the advert control's local position, set by the level controller
  };
  const Case cases[] = {{0, false, {0, 0, 0}},
                        {4, false, {0, 0, 0}},
                        {5, true, {0, -254.5f, 0}},
                        {12, true, {0, -254.5f, 0}}};
  for (const Case& c : cases) {
    game::SaveData::of(world)->diamonds = c.diamonds;
    gm()->reloadLevel->setActive(true);
    world.time().setTimeScale(0);
    frames(2);
    EXPECT_EQ(gm()->resart->activeSelf(), c.restart) << c.diamonds;
    EXPECT_EQ(gm()->resartForAds->localPosition(), c.advert) << c.diamonds;

    const auto [panelBottom, panelTop] = span("/Canvas/ReloadWindow/Panel");
    const auto [menuBottom, menuTop] = span("/Canvas/ReloadWindow/Panel/MenuButton");
    const auto [advertBottom, advertTop] = span("/Canvas/ReloadWindow/Panel/Controls/ResartForAds");
    // The frame's border is about 30 units: the menu control sits above it.
    EXPECT_GE(menuBottom - panelBottom, 40) << c.diamonds;
    // No room left empty where a hidden restart control would have been.
    EXPECT_GT(advertBottom - menuTop, 20) << c.diamonds;
    EXPECT_LT(advertBottom - menuTop, 80) << c.diamonds;
    EXPECT_LT(panelTop - panelBottom, c.restart ? 801 : 560) << c.diamonds;

    gm()->reloadLevel->setActive(false);
    world.time().setTimeScale(1);
    frames(1);
  }
}

}  // namespace
