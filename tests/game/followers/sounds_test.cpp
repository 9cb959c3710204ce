/*
 * Checks the pick-up sounds, the random clip player and the portal's closing and reopening. The
 * sound tests run in a PlayWorld without creatures and read play counts and clips from its audio
 * sources, while the portal tests build a small world of their own. Delayed effects come due only
 * as frames are run, so the frame counts are the timing being tested.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/particles/particle_system.h"
#include "game/followers/portal_anim.h"
#include "game/followers/sfx_rnd.h"
#include "game/play/play_fixture.h"

using eng::Vec3;
using testplay::PlayWorld;

namespace {

TEST(WobbletSFX, PopsAtOnceAndCheersThreeTenthsLater) {
  PlayWorld p(0);
  p.start();
  eng::AudioSource& cheer = *p.sounds[2];
  p.pickup->PlaySFX();
  EXPECT_EQ(p.pop->playCount(), 1);
  EXPECT_GE(p.pop->pitch, 0.8f);
  EXPECT_LE(p.pop->pitch, 1.2f);
  EXPECT_EQ(cheer.playCount(), 0);
  EXPECT_EQ(cheer.clip, p.pickup->wobblet[p.pickup->rnd]);
  // With steps of 0.02 s, 14 frames reach 0.28 s and the next one 0.3 s, when the cheer is due.
  p.frames(14);
  EXPECT_EQ(cheer.playCount(), 0);
  p.frames(1);
  EXPECT_EQ(cheer.playCount(), 1);
}

// Both cheers share one audio source, and the second pick-up replaces its clip before the first
// cheer is due. The cheers fall at 0.3 s and 0.4 s, which is 10 and 15 frames after the second
// pick-up.
TEST(WobbletSFX, TwoQuickPickUpsBothCheerWithTheSecondClip) {
  // Find a seed whose two picks differ, so the test shows which one sounds.
  for (unsigned seed = 1;; ++seed) {
    PlayWorld p(0);
    p.world.random().reseed(seed);
    p.start();
    p.pickup->PlaySFX();
    const int first = p.pickup->rnd;
    p.frames(5);  // 0.1 s later
    p.pickup->PlaySFX();
    // Equal picks could not show which clip sounds, so the next seed gets a fresh world with its
    // play counts back at zero.
    if (p.pickup->rnd == first) continue;
    const eng::ClipRef second = p.pickup->wobblet[p.pickup->rnd];
    eng::AudioSource& cheer = *p.sounds[2];
    p.frames(10);  // the first cheer
    EXPECT_EQ(cheer.playCount(), 1);
    EXPECT_EQ(cheer.clip, second);
    p.frames(5);
    EXPECT_EQ(cheer.playCount(), 2);
    EXPECT_EQ(cheer.clip, second);
    break;
  }
}

TEST(SFXRND, PlaysAClipFromItsListAtOnce) {
  PlayWorld p(0);
  auto& jump = p.hub->child(3)->add<game::SFXRND>();
  for (int k = 0; k < 3; ++k)
    jump.wobblet.push_back(testplay::testClip("jump" + std::to_string(k)));
  std::set<int> picked;
  for (int i = 0; i < 60; ++i) {
    jump.PlaySFX();
    ASSERT_GE(jump.rnd, 0);
    ASSERT_LT(jump.rnd, 3);
    EXPECT_EQ(p.sounds[3]->clip, jump.wobblet[jump.rnd]);
    picked.insert(jump.rnd);
  }
  EXPECT_EQ(p.sounds[3]->playCount(), 60);
  EXPECT_EQ(picked.size(), 3u);
}

// The tree is created deferred and activated last, once the animation has its particle systems and
// arrow.
struct PortalTest : ::testing::Test {
  eng::World world;
  eng::SceneObject* portal = nullptr;
  eng::SceneObject* arrow = nullptr;
  game::PortalAnim* anim = nullptr;
  eng::ParticleSystem* part1 = nullptr;
  eng::ParticleSystem* part2 = nullptr;
  PortalTest() {
    world.time().setFixedStep(0.02);
    portal = &world.createDeferred("Portal");
    portal->setLocalScale({2, 2, 1});
    anim = &portal->add<game::PortalAnim>();
    anim->scaleOpen = {2, 2, 1};
    part1 = &world.createDeferred("Swirl", portal).add<eng::ParticleSystem>();
    part2 = &world.createDeferred("Sparks", portal).add<eng::ParticleSystem>();
    arrow = &world.createDeferred("Arrow", portal);
    anim->part1 = part1;
    anim->part2 = part2;
    anim->arrow = arrow;
    world.activateTree(*portal);
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.frame(0.02f);
  }
};

TEST_F(PortalTest, HidingShrinksStopsTheParticlesAndHidesTheArrow) {
  ASSERT_TRUE(part1->isPlaying());
  steps(3);
  EXPECT_EQ(portal->localScale(), (Vec3{2, 2, 1}));
  anim->hide = true;
  steps(1);
  EXPECT_FLOAT_EQ(portal->localScale().x, 1.6f);  // 0.2 of the way to nothing
  EXPECT_FLOAT_EQ(portal->localScale().z, 0.8f);
  EXPECT_FALSE(part1->isPlaying());
  EXPECT_FALSE(part2->isPlaying());
  EXPECT_FALSE(arrow->activeSelf());
  // Each step keeps 0.8 of the scale, so after 31 steps 2 has shrunk to about 0.002.
  steps(30);
  EXPECT_LT(portal->localScale().x, 0.01f);

  anim->ShowHide();  // reopen
  EXPECT_FALSE(anim->hide);
  steps(40);
  EXPECT_NEAR(portal->localScale().x, 2, 1e-3);
  EXPECT_FALSE(part1->isPlaying()) << "reopening does not restart the effects";
  EXPECT_FALSE(arrow->activeSelf());
}

}  // namespace
