#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "game/menus/hud_widgets.h"
#include "game/play/game_master.h"

using namespace eng;

namespace {

TEST(DiamondsAdded, SlidesInFadesInThenSinksAndSwitchesOff) {
  World w;
  auto& o = w.create("added");
  o.setActive(false);
  auto& txt = o.add<Text>();
  auto& d = o.add<game::DiamondsAdded>();
  d.delay = 10;  // stays shown for the whole slide-in below
  d.plusCol = {0, 255, 0, 255};
  d.minusCol = {255, 0, 0, 255};
  d.curCol = d.minusCol;
  txt.color = {0, 0, 1, 1};
  o.setActive(true);
  // Enabling takes curCol with alpha 0 and places the widget at the start of its slide.
  EXPECT_EQ(toByteColor(txt.color), (ByteColor{255, 0, 0, 0}));
  EXPECT_EQ(o.localPosition(), (Vec3{-348.79f, 0, 0}));
  d.curCol = d.plusCol;  // a caller setting the colour after activating: the label moves to it
  w.frame(0.02f);
  // y approaches -90 at rate 2.5; each channel moves by 4 % of the way, fraction dropped.
  EXPECT_FLOAT_EQ(o.localPosition().y, -90 * 0.05f);
  EXPECT_EQ(toByteColor(txt.color), (ByteColor{244, 10, 0, 10}));
  for (int i = 0; i < 300; ++i) w.frame(0.02f);  // alpha stops short of 255: fractions drop
  EXPECT_EQ(toByteColor(txt.color).a, 231);
  // After `delay` the widget hides; 2 s later it is off, its alpha gone.
  World w2;
  auto& o2 = w2.create("added");
  o2.setActive(false);
  o2.add<Text>();
  auto& d2 = o2.add<game::DiamondsAdded>();
  d2.delay = 0.5f;  // set before enabling, which schedules the hiding
  o2.setActive(true);
  for (int i = 0; i < 30; ++i) w2.frame(0.02f);
  EXPECT_TRUE(d2.disappear);
  const float y = o2.localPosition().y;
  w2.frame(0.02f);
  EXPECT_FLOAT_EQ(o2.localPosition().y, y - 200 * 0.01f);
  for (int i = 0; i < 100; ++i) w2.frame(0.02f);
  EXPECT_FALSE(o2.activeSelf());
  EXPECT_FALSE(d2.disappear);
}

// A credit shown while game time stands still (the reload window's advert) gets no physics
// steps and its delayed calls wait: it runs the same steps on real time instead, and the game
// clock stays where it stood.
TEST(DiamondsAdded, ShownWhileGameTimeStandsStillRunsItsCycleOnRealTime) {
  struct Run {
    World w;
    SceneObject& o = w.create("added");
    Text& txt = o.add<Text>();
    game::DiamondsAdded& d = o.add<game::DiamondsAdded>();
    std::vector<float> ys;
    std::vector<int> alphas;
    explicit Run(float timeScale) {
      w.time().setTimeScale(timeScale);
      o.setActive(false);
      d.delay = 0.5f;
      d.plusCol = d.curCol = {70, 230, 90, 255};
      w.frame(0.02f);
      o.setActive(true);
    }
    void frames(int n) {
      for (int i = 0; i < n; ++i) {
        w.frame(0.02f);
        ys.push_back(o.localPosition().y);
        alphas.push_back(toByteColor(txt.color).a);
      }
    }
  };
  Run played(1), still(0);
  played.frames(40);
  still.frames(40);
  EXPECT_EQ(still.w.time().clock(), 0.0f);
  // The same slide-in and fade-in, step for step, from the frame the still one starts moving.
  std::size_t from = 0;
  while (from < still.ys.size() && still.ys[from] == 0) ++from;
  ASSERT_LE(from, 1u) << "a still text waits at most a frame for its first step";
  for (std::size_t i = 0; i + from < 25; ++i) {
    EXPECT_FLOAT_EQ(still.ys[i + from], played.ys[i]) << i;
    EXPECT_EQ(still.alphas[i + from], played.alphas[i]) << i;
  }
  EXPECT_GT(still.alphas[20], 100) << "seen";
  // Hidden after `delay` and off two seconds later, as in play.
  EXPECT_TRUE(still.d.disappear);
  still.frames(80);
  EXPECT_TRUE(still.o.activeSelf());
  still.frames(10);
  EXPECT_FALSE(still.o.activeSelf());
  EXPECT_FALSE(still.d.disappear);
  EXPECT_EQ(still.w.time().clock(), 0.0f);

  // Shown again once time runs, it is back on game time: frozen while time stands still.
  still.w.time().setTimeScale(1);
  still.o.setActive(true);
  still.w.frame(0.02f);
  still.w.time().setTimeScale(0);
  const float y = still.o.localPosition().y;
  still.frames(10);
  EXPECT_EQ(still.o.localPosition().y, y);
}

TEST(Fade, HalfAlphaIsGoneAfterSeventeenSteps) {
  World w;
  auto& o = w.create("f");
  auto& img = o.add<Image>();
  img.color.a = 0.5f;
  o.add<game::Fade>();
  Ref<SceneObject> h(&o);
  w.frame(0.02f);  // first frame: fade-out starts; one step
  for (int i = 0; i < 15; ++i) w.frame(0.02f);
  EXPECT_TRUE(h);
  w.frame(0.02f);
  EXPECT_FALSE(h);
}

TEST(Fade, FadeInWaitsThenFadesInAndOut) {
  World w;
  auto& o = w.create("f");
  auto& img = o.add<Image>();
  img.color.a = 0;
  auto& f = o.add<game::Fade>();
  f.fadeIn = true;
  f.delayFadeIn = 0.2f;
  f.delayFadeOut = 0.1f;
  Ref<SceneObject> h(&o);
  for (int i = 0; i < 10; ++i) w.frame(0.02f);
  EXPECT_EQ(img.color.a, 0.0f);  // still waiting
  for (int i = 0; i < 40; ++i) w.frame(0.02f);
  EXPECT_GT(img.color.a, 0.9f);
  for (int i = 0; i < 60; ++i) w.frame(0.02f);
  EXPECT_FALSE(h);
}

TEST(StarsAnimAndMultRandom, StarShowsAtItsCountAndMultiplierIsTwoOrFour) {
  World w;
  auto& hub = w.create("hub");
  hub.setTag("MainCamera");
  auto& gm = hub.add<game::GameMaster>();
  auto& star = w.create("star");
  auto& img = star.add<Image>();
  star.add<game::StarsAnim>().curStar = 2;
  for (int stars : {0, 1, 2, 3}) {
    gm.starsCount = stars;
    w.frame(0.02f);
    EXPECT_EQ(img.enabled(), stars >= 2) << stars;
  }
  auto& win = w.create("win");
  auto& m = win.add<game::MultRandom>();
  int fours = 0;
  for (int i = 0; i < 1000; ++i) {
    win.setActive(false);
    win.setActive(true);
    ASSERT_TRUE(m.mult == 2 || m.mult == 4);
    fours += m.mult == 4;
  }
  EXPECT_GT(fours, 140);
  EXPECT_LT(fours, 260);
}

}  // namespace
