#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/collider.h"
#include "engine/render/sprite_renderer.h"
#include "game/followers/finish_follow.h"
#include "game/play/play_fixture.h"

using eng::Vec3;
using testplay::PlayWorld;

namespace {

Vec3 followPoint(PlayWorld& p) { return p.gm->player->child(1)->position(); }

TEST(MinionBehaviourFollow, LagGrowsWithChainPosition) {
  PlayWorld p(3, 0.25f);
  p.start();
  p.collect({0});
  p.collect({2});
  p.collect({1});
  p.frames(1);
  EXPECT_FLOAT_EQ(p.creatures[0]->smoothTime, 0.25f);
  EXPECT_FLOAT_EQ(p.creatures[2]->smoothTime, 0.5f);
  EXPECT_FLOAT_EQ(p.creatures[1]->smoothTime, 0.75f);
  EXPECT_GE(p.creatures[0]->pos, -0.01f);
  EXPECT_LE(p.creatures[0]->pos, 0.01f);
}

TEST(MinionBehaviourFollow, WithoutLagEveryMemberSitsJustBelowTheFollowPoint) {
  PlayWorld p(2, 0.0f);
  p.start();
  p.collect({0, 1});
  const Vec3 fp = followPoint(p);
  for (auto* c : p.creatures) {
    const Vec3 at = c->object().position();
    // A smoothing time of 0 is raised to 0.0001: one step lands within a hair of the target.
    EXPECT_NEAR(at.x, fp.x, 1e-4);
    EXPECT_NEAR(at.y, fp.y - 0.2f, 1e-4);
    EXPECT_EQ(at.z, 0.0f);
  }
}

TEST(MinionBehaviourFollow, TeleportSnapsOntoTheFollowPointForOneStep) {
  PlayWorld p(1, 0.3f);
  p.start();
  p.collect({0});
  p.gm->player->setPosition({40, 7, 0});
  game::MinionBehaviour& w = *p.creatures[0];
  w.teleport = true;
  p.frames(1);
  EXPECT_FALSE(w.teleport);
  EXPECT_EQ(w.object().position(), followPoint(p));
  p.frames(150);  // following again, from there
  EXPECT_TRUE(w.isCollected);
  EXPECT_NEAR(w.object().position().x, followPoint(p).x, 1e-3);
  EXPECT_NEAR(w.object().position().y, followPoint(p).y - 0.2f, 1e-3);
}

TEST(MinionBehaviourIdle, AWaitingCreatureFloatsWithTheGameClock) {
  PlayWorld p(1);
  p.start();
  const float y0 = p.creatures[0]->object().position().y;
  p.frames(1);  // the step at t = 0.04
  const float expected = y0 + std::sin(3 * 0.04f) * 0.0005f * 10;
  EXPECT_FLOAT_EQ(p.creatures[0]->object().position().y, expected);
  EXPECT_FLOAT_EQ(p.creatures[0]->pos, std::sin(3 * 0.04f) * 0.0005f);
}

// A Wobblet with its contact box, sprite and disabled fly-in, as on the template.
struct DeliveredCreature : ::testing::Test {
  eng::Collider* box = nullptr;
  eng::SpriteRenderer* sprite = nullptr;
  game::FinishFollow* fly = nullptr;
  PlayWorld p{1, 0.1f, [this](eng::SceneObject& w) {
                box = &w.add<eng::Collider>();
                box->trigger = true;
                sprite = &w.add<eng::SpriteRenderer>();
                fly = &w.add<game::FinishFollow>();
                fly->setEnabled(false);
              }};
  DeliveredCreature() {
    eng::SceneObject& target = p.world.create("PortalCentre");
    target.setPosition({6, 2, 0});
    fly->target = &target;
    p.start();
    p.collect({0});
    p.deliver();
  }
};

TEST_F(DeliveredCreature, HandsOverToTheFlyInThenShrinksAndFades) {
  // The creature acts on the delivery at its own step: in the roster's step or the next.
  if (!fly->enabled()) p.frames(1);
  ASSERT_TRUE(fly->enabled());
  EXPECT_FALSE(box->enabled());
  EXPECT_TRUE(fly->enabled());
  EXPECT_FALSE(fly->shrink);
  p.frames(14);
  EXPECT_FALSE(fly->shrink);
  EXPECT_EQ(sprite->color, (eng::Color{1, 1, 1, 1}));
  p.frames(1);  // ScaleDown falls due 0.3 s after the enable
  EXPECT_TRUE(fly->shrink);
  // Each step moves every byte channel 0.14 of the way to (255, 255, 255, 0), fraction dropped.
  p.frames(1);
  EXPECT_EQ(eng::toByteColor(sprite->color), (eng::ByteColor{255, 255, 255, 219}));
  p.frames(1);
  EXPECT_EQ(eng::toByteColor(sprite->color), (eng::ByteColor{255, 255, 255, 188}));
  const float s = p.creatures[0]->object().localScale().x;
  p.frames(1);
  EXPECT_NEAR(p.creatures[0]->object().localScale().x, s * 0.86f, 1e-6);
  p.frames(200);
  const Vec3 at = p.creatures[0]->object().position();
  EXPECT_NEAR(at.x, 6, 1e-3);
  EXPECT_NEAR(at.y, 1.8, 0.02) << "0.2 below the target, plus the waiting float";
  EXPECT_NEAR(p.creatures[0]->object().localScale().x, 0, 1e-6);
  EXPECT_EQ(eng::toByteColor(sprite->color).a, 0);
  EXPECT_FALSE(p.creatures[0]->isCollected);
}

}  // namespace
