/*
 * Runs the level-select pager and its level buttons in a small world without the real menu scene.
 * The fixture builds the camera, the arrows and an inactive pager with three pages; a test adds
 * its buttons and records, then calls start() to wake the tree, and only then steps time. Stars
 * flow from the saved records into the buttons, from the buttons into the pager's total, and from
 * there back to the buttons, which open or lock by it. Because of this loop, some results can be
 * seen only after a physics step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/platform/prefs.h"
#include "engine/ui/widgets.h"
#include "game/menus/level_select_nav.h"
#include "game/menus/load_level.h"
#include "game/menus/menu_fixture.h"
#include "game/progress/level_records.h"
#include "game/progress/save_data.h"

using namespace eng;
using game::LevelSelectNav;
using game::LoadLevel;

namespace {

// A pager with three pages of level buttons built as the menu scene authors them: each button
// has an open look (children 0 and 1, the stars under child 1) and a lock overlay (child 2)
// whose child 0 holds the requirement label as its child 1.
struct LevelSelect : ::testing::Test {
  // Declared before the world, so it is destroyed after it and the world never outlives its data
  // folder.
  testmenu::DataFolder data;
  World world;
  SceneObject* cam = nullptr;
  SceneObject* pager = nullptr;
  LevelSelectNav* nav = nullptr;
  Button *prev = nullptr, *next = nullptr;
  Text* total = nullptr;
  std::vector<SceneObject*> pages;
  // In the order of the button() calls, across all pages.
  std::vector<LoadLevel*> buttons;
  std::vector<std::string> loads;

  LevelSelect() {
    data.useIn(world);
    // Equal to the frame length in steps(), so each of those frames runs one physics step, while a
    // shorter first frame runs none.
    world.time().setFixedStep(0.02);
    // Scene loads are only noted down; returning true reports them as done, and the world under
    // test stays as it is.
    world.setSceneBuilder([this](World&, const std::string& name) {
      loads.push_back(name);
      return true;
    });
    cam = &world.create("MenuCam");
    cam->setTag("MainCamera");
    prev = &world.create("Prev").add<Button>();
    next = &world.create("Next").add<Button>();
    total = &world.create("Total").add<Text>();
    // Deferred, so nothing in the tree wakes before start() and tests can still set fields that
    // are read on waking.
    pager = &world.createDeferred("Pager");
    nav = &pager->add<LevelSelectNav>();
    nav->prev.reset(prev);
    nav->next.reset(next);
    nav->totalStarsTxt.reset(total);
    for (int p = 0; p < 3; ++p) {
      SceneObject& page = world.createDeferred("Page" + std::to_string(p), pager);
      // Page 2 ends up at (3840, 20, 1). The differing heights let a test tell whether the pager
      // follows y as well as x.
      page.setLocalPosition({1920.0f * p, 10.0f * p, 1});
      pages.push_back(&page);
      nav->locations.emplace_back(&page);
    }
  }

  // A level button on `page`; it is created with the whole tree by start().
  LoadLevel& button(int page, int level, int stars, int toUnlock) {
    SceneObject& b = world.createDeferred("Level" + std::to_string(level), pages[page]);
    b.add<Button>();
    auto& l = b.add<LoadLevel>();
    l.curLev = level;
    l.stars = stars;
    l.starsToUnlock = toUnlock;
    // The button reads the star total from the pager through this reference.
    l.levManager.reset(pager);
    // Children are found by index, and the order of creation sets it: number 0, stars 1, lock 2.
    // Moving these blocks would break the lookups.
    world.createDeferred("Number", &b).add<Text>();
    SceneObject& starRow = world.createDeferred("Stars", &b);
    Image* img[3];
    for (int i = 0; i < 3; ++i)
      img[i] = &world.createDeferred("Star" + std::to_string(i), &starRow).add<Image>();
    l.star_01.reset(img[0]);
    l.star_02.reset(img[1]);
    l.star_03.reset(img[2]);
    SceneObject& lock = world.createDeferred("Lock", &b);
    SceneObject& badge = world.createDeferred("Badge", &lock);
    // Has no other use than to take index 0, so that the requirement label becomes child 1.
    world.createDeferred("Icon", &badge);
    world.createDeferred("Requirement", &badge).add<Text>();
    buttons.push_back(&l);
    return l;
  }
  // Call it once, after the buttons and their records are in place.
  void start() { world.activateTree(*pager); }
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.frame(0.02f);
  }
  static bool shown(const Ref<Image>& star) { return star->enabled(); }
};

TEST_F(LevelSelect, PagerStaysWithinItsPagesAndGreysOutTheEndButtons) {
  start();
  steps(1);
  EXPECT_FALSE(prev->interactable);
  EXPECT_TRUE(next->interactable);
  // The location changes within the call and is checked at once; the arrows are looked at only
  // after a step.
  nav->Prev();
  EXPECT_EQ(nav->location, 0);
  nav->Next();
  steps(1);
  EXPECT_EQ(nav->location, 1);
  EXPECT_TRUE(prev->interactable);
  EXPECT_TRUE(next->interactable);
  nav->Next();
  // Already on the last page, so this call has no effect.
  nav->Next();
  steps(1);
  EXPECT_EQ(nav->location, 2);
  EXPECT_TRUE(prev->interactable);
  EXPECT_FALSE(next->interactable);
  nav->Prev();
  nav->Prev();
  nav->Prev();
  EXPECT_EQ(nav->location, 0);
}

TEST_F(LevelSelect, PagerSlidesThePageInViewToTheCentre) {
  start();
  nav->location = 1;  // page 1 sits at (1920, 10, 1): the pager heads for (-1920, 10, 1)
  steps(1);
  // Each step covers a fifth of the way left: from 0 to -384 in x, 2 in y and 0.2 in z. Only x is
  // turned round; y and z head for the page's own values.
  EXPECT_FLOAT_EQ(pager->localPosition().x, -1920 * 0.2f);
  EXPECT_FLOAT_EQ(pager->localPosition().y, 10 * 0.2f);
  EXPECT_FLOAT_EQ(pager->localPosition().z, 0.2f);
  steps(100);
  EXPECT_NEAR(pager->localPosition().x, -1920, 0.01f);
  EXPECT_NEAR(pager->localPosition().y, 10, 0.01f);
  EXPECT_NEAR(pager->localPosition().z, 1, 0.01f);
}

TEST_F(LevelSelect, TotalCountsPagesZeroAndOneOnlyWithThreePerButtonEvenWhenLocked) {
  // Page 0 gives 9 stars and page 1 gives 8, so 17; ten buttons at three each make 30. Counting
  // page 2 as well would show 20/33.
  const int pageZero[] = {3, 3, 2, 1, 0}, pageOne[] = {3, 2, 1, 2, 0};
  for (int i = 0; i < 5; ++i) button(0, i, pageZero[i], 0);
  for (int i = 0; i < 5; ++i) button(1, 5 + i, pageOne[i], 100);  // all locked
  button(2, 10, 3, 0);                                            // page 2 is not counted
  world.createDeferred("Decoration", pages[0]);                   // not a level button: skipped
  start();
  steps(1);
  EXPECT_EQ(nav->totalStars, 17);
  EXPECT_EQ(total->text, "17/30");
}

TEST_F(LevelSelect, ButtonOpensWhenTheTotalReachesItsRequirement) {
  LoadLevel& free = button(0, 0, 0, 0);
  LoadLevel& a = button(0, 1, 2, 15);
  nav->totalStars = 12;  // authored: what the buttons see before the pager's first step
  start();
  world.frame(0.01f);  // a frame without a physics step
  SceneObject& o = a.object();
  // 12 is short of 15, so the open look, children 0 and 1, goes off and the lock, child 2, comes
  // on.
  EXPECT_FALSE(o.find<Button>()->interactable);
  EXPECT_FALSE(o.child(0)->activeSelf());
  EXPECT_FALSE(o.child(1)->activeSelf());
  EXPECT_TRUE(o.child(2)->activeSelf());
  EXPECT_EQ(a.requirementLabel()->text, "12/15");
  // A requirement of 0 is always open.
  EXPECT_TRUE(free.object().find<Button>()->interactable);
  EXPECT_TRUE(free.object().child(0)->activeSelf());
  EXPECT_FALSE(free.object().child(2)->activeSelf());
  // The pager's step recomputes the total from the buttons: 2 of 15.
  steps(1);
  EXPECT_EQ(a.requirementLabel()->text, "2/15");
  a.starsToUnlock = 2;  // total == requirement opens
  steps(1);
  EXPECT_TRUE(o.find<Button>()->interactable);
  EXPECT_TRUE(o.child(0)->activeSelf());
  EXPECT_TRUE(o.child(1)->activeSelf());
  EXPECT_FALSE(o.child(2)->activeSelf());
}

TEST_F(LevelSelect, StarsComeFromTheLevelRecordWhenThereIsOne) {
  // A record of 4 is taken over as the star count but lights no image, since the images go by the
  // exact counts 1 to 3.
  struct Case {
    int record;  // -1: no record
    int stars;
    bool s1, s2, s3;
  } cases[] = {
      {-1, 2, true, false, true},  // no record: authored stars and images stand
      {0, 0, false, false, false}, {1, 1, true, false, false},  {2, 2, true, true, false},
      {3, 3, true, true, true},    {4, 4, false, false, false},
  };
  auto& prefs = platform::Prefs::of(world);
  for (int i = 0; i < 6; ++i) {
    LoadLevel& l = button(0, 100 + i, 2, 0);
    // Without a record the key is not written at all, which is different from a record of 0: that
    // one clears the authored stars.
    if (cases[i].record >= 0) prefs.setInt(game::levelRecordKey(100 + i), cases[i].record);
    // With the second star off, the authored look is on, off, on. No star count gives that
    // pattern, so it shows that the images were left alone.
    l.star_02->setEnabled(false);  // authored look of the level without a record
  }
  start();
  // No step has run: the records are already applied when the buttons wake.
  for (int i = 0; i < 6; ++i) {
    const LoadLevel& l = *buttons[i];
    const Case& c = cases[i];
    EXPECT_EQ(l.stars, c.stars) << c.record;
    EXPECT_EQ(shown(l.star_01), c.s1) << c.record;
    EXPECT_EQ(shown(l.star_02), c.s2) << c.record;
    EXPECT_EQ(shown(l.star_03), c.s3) << c.record;
  }
}

TEST_F(LevelSelect, LevelSetsTheCurrentLevelAndLoadsThePlayScene) {
  auto& save = world.create("GameData").add<game::SaveData>();
  LoadLevel& l = button(0, 7, 0, 0);
  start();
  // The current level is set within the call, while the scene load is looked for after the next
  // frame.
  l.Level();
  EXPECT_EQ(save.curLev, 7);
  steps(1);
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0], "GamePlay");
}

TEST_F(LevelSelect, ButtonSoundIsTheMenuCamerasFirstChild) {
  auto& click = world.create("Click", cam).add<AudioSource>();
  // A thousand samples at 1000 a second last one second, so the sound is still playing when
  // checked.
  auto clip = std::make_shared<AudioClip>();
  clip->sampleRate = 1000;
  clip->samples.assign(1000, 0);
  click.clip = clip;
  start();
  steps(1);
  nav->BtnSnd();
  EXPECT_TRUE(click.isPlaying());
}

}  // namespace
