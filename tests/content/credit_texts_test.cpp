// The floating diamonds text of each credit of the play scene, in pictures of the shipped
// scene: seen above the window it belongs to, in its own colour, at a desktop and a phone size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "content/content_world.h"
#include "engine/platform/ads.h"
#include "engine/render/renderer.h"
#include "engine/ui/rect.h"
#include "engine/ui/widgets.h"
#include "game/ads/rewarded_ads.h"
#include "game/menus/hud_widgets.h"
#include "game/play/game_master.h"
#include "game/progress/save_data.h"

namespace {

using eng::ByteColor;

eng::EngineOptions pictures(eng::Vec2 size) {
  eng::EngineOptions o;
  o.offscreenRender = true;
  o.width = static_cast<int>(size.x);
  o.height = static_cast<int>(size.y);
  return o;
}

struct CreditTexts : ::testing::TestWithParam<eng::Vec2>, ContentWorld {
  CreditTexts() : ContentWorld(pictures(GetParam())) {}

  void SetUp() override {
    ASSERT_TRUE(startPlaying());
    ASSERT_NE(eng::Renderer::of(world), nullptr);
    eng::Renderer::of(world)->setCapture(true);
  }
  game::SaveData& data() { return *game::SaveData::of(world); }
  eng::SceneObject& text() { return *gm()->diamondsAdded.get(); }
  // The hit's reload window: game time stands still under it.
  void showReloadWindow() {
    gm()->reloadLevel->setActive(true);
    world.time().setTimeScale(0);
    frames(2);
  }
  // Pixels of the floating text's box that show its colour: its leading channel ahead of the
  // others by at least 40 % of the colour's own lead. The text, not yet fully opaque, over the
  // sky passes; the same text under a window's dark overlay keeps a third of its lead and fails.
  int pixelsOf(ByteColor want) {
    const eng::Capture& c = eng::Renderer::of(world)->lastCapture();
    eng::Vec3 w[4];
    text().find<eng::UiRect>()->worldCorners(w);
    auto lead = [](ByteColor p, ByteColor like) {
      const int ch[3] = {p.r, p.g, p.b}, want[3] = {like.r, like.g, like.b};
      const int top = int(std::max_element(want, want + 3) - want);
      int others = 0;
      for (int i = 0; i < 3; ++i)
        if (i != top) others = std::max(others, ch[i]);
      return ch[top] - others;
    };
    const int strong = lead(want, want) * 4 / 10;
    int n = 0;
    for (int y = std::max(0, int(w[0].y)); y < std::min(c.height, int(w[1].y)); ++y)
      for (int x = std::max(0, int(w[0].x)); x < std::min(c.width, int(w[3].x)); ++x)
        n += lead(c.at(x, y), want) >= strong;
    return n;
  }
  ByteColor plus() { return text().find<game::DiamondsAdded>()->plusCol; }
  ByteColor minus() { return text().find<game::DiamondsAdded>()->minusCol; }
  std::string label() { return text().find<eng::Text>()->text; }
};

TEST_P(CreditTexts, TheReloadWindowsAdvertCreditIsSeenWhileTimeStandsStill) {
  showReloadWindow();
  gm()->requestReward = true;
  data().object().find<game::RewardedAds>()->HandleUserEarnedReward({"diamonds", 5});
  frames(60);
  EXPECT_EQ(world.time().timeScale(), 0.0f);
  EXPECT_EQ(label(), "+5");
  EXPECT_EQ(data().diamonds, 5);
  EXPECT_GT(pixelsOf(plus()), 40) << "the +5 is not seen over the reload window";
}

TEST_P(CreditTexts, TheMultiplierCreditIsSeenAboveTheLevelCompleteWindow) {
  gm()->ShowLC();
  frames(30);
  gm()->rewardMult = true;
  frames(60);
  EXPECT_EQ(label(), "+" + std::to_string(gm()->mult * 5));
  EXPECT_EQ(data().diamonds, gm()->mult * 5);
  EXPECT_GT(pixelsOf(plus()), 40) << "the credit is hidden or dimmed by the window";
}

TEST_P(CreditTexts, ThePaidRestartsDebitIsSeenInTheRestartedLevel) {
  data().diamonds = 12;
  showReloadWindow();
  gm()->ReloadScene();
  frames(60);
  ASSERT_FALSE(gm()->reloadLevel->activeSelf()) << "the level started again";
  EXPECT_EQ(data().diamonds, 7);
  EXPECT_TRUE(text().activeSelf());
  EXPECT_EQ(label(), "-5");
  EXPECT_GT(pixelsOf(minus()), 40) << "the -5 is not seen after the restart";
}

INSTANTIATE_TEST_SUITE_P(Screens, CreditTexts,
                         ::testing::Values(eng::Vec2{1280, 720}, eng::Vec2{915, 412}),
                         [](const ::testing::TestParamInfo<eng::Vec2>& info) {
                           return std::to_string(int(info.param.x)) + "x" +
                                  std::to_string(int(info.param.y));
                         });

}  // namespace
