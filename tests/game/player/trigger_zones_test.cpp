// The player's reactions to the zones of a level, with real trigger contacts: a level root at
// scale 0.01 as under the level manager, a floor whose top is at local height -350 and the
// player standing on it at (0, -300).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/physics.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/prefs.h"
#include "engine/platform/temp_dir.h"
#include "engine/ui/widgets.h"
#include "game/common/hub.h"
#include "game/play/level_manager.h"
#include "game/play/play_fixture.h"
#include "game/player/character_controller.h"
#include "game/player/left_joystick.h"
#include "game/progress/level_records.h"
#include "game/props/bounce_movement.h"
#include "game/props/hazards.h"
#include "game/props/scale_tp.h"
#include "game/props/venom_part.h"

using namespace eng;
using game::CharacterController2D;

namespace {

namespace fs = std::filesystem;

constexpr float kGravity = -30;
constexpr int kLevel = 7;

eng::TemplateRef sparkTemplate() {
  return std::make_shared<testplay::CodeTemplate>(
      "Spark", [](World& w) { return &w.createDeferred("Spark"); });
}

// The player as the template builds it: a 90 x 100 box, the controller, the teleport effect
// (off), the visual at scale 18 and the follow point.
eng::TemplateRef zonePlayer() {
  return std::make_shared<testplay::CodeTemplate>("Player", [](World& w) {
    SceneObject& p = w.createDeferred("Player");
    p.setTag("Player");
    auto& box = p.add<Collider>();
    box.size = {90, 100};
    box.layer = 1;
    auto& cc = p.add<CharacterController2D>();
    cc.springHeight = 2;
    p.add<game::ScaleTP>().setEnabled(false);
    w.createDeferred("Visual", &p).setLocalScale({18, 18, 1});
    w.createDeferred("FollowPoint", &p).setLocalPosition({-80, 25, 0});
    return &p;
  });
}

struct Zones : ::testing::Test {
  const log::Capture quiet;  // outlives the world
  TempDir dir;               // outlives the world, whose store closes in it
  testplay::PlayWorld play{3};
  World& world = play.world;
  Physics& physics = Physics::install(world);
  game::LeftJoystick* stick = nullptr;
  game::LevelManager* manager = nullptr;
  SceneObject* player = nullptr;
  CharacterController2D* cc = nullptr;

  Zones() {
    platform::Folders::of(world).setData(dir.path());
    physics.setGravity({0, kGravity});
    physics.setQueryMask(~(1u << 2));

    SceneObject& handler = world.create("JoystickHandler");
    handler.add<Image>();
    world.create("Knob", &handler).add<Image>();
    stick = &handler.add<game::LeftJoystick>();

    // The level manager's number only; it builds nothing here.
    SceneObject& lm = world.createDeferred("Manager");
    manager = &lm.add<game::LevelManager>();
    manager->setEnabled(false);
    manager->curLev = kLevel;
    world.activateTree(lm);
    play.gm->levelManager.reset(&lm);

    solid("Floor", {0, -450}, {12000, 200});
    play.gm->playerPrefab = zonePlayer();
    play.start();
    player = play.gm->player.get();
    cc = player->find<CharacterController2D>();
    frames(3);
  }
  ~Zones() override { world.clear(); }

  SceneObject& solid(const char* name, Vec2 at, Vec2 size) {
    SceneObject& o = world.create(name, play.levelRoot);
    o.setLocalPosition({at.x, at.y, 0});
    o.add<Collider>().size = size;
    return o;
  }
  SceneObject& zone(const char* tag, Vec2 at, Vec2 size = {200, 200}) {
    SceneObject& o = world.createDeferred(std::string(tag) + "Zone", play.levelRoot);
    o.setTag(tag);
    o.setLocalPosition({at.x, at.y, 0});
    auto& c = o.add<Collider>();
    c.size = size;
    c.trigger = true;
    c.layer = 2;
    return o;
  }
  void live(SceneObject& o) { world.activateTree(o); }
  void frames(int n) { play.frames(n); }
  float jumpVelocity() const { return std::sqrt(2 * 4 * std::fabs(kGravity)); }
  int plays(std::size_t hubChild) const { return play.sounds[hubChild]->playCount(); }
  void clearHit() { cc->dealDamage = cc->damageAnim = false; }
};

TEST_F(Zones, HazardsHitOnEnterAndEveryStepInsideButNotWithTheLevelCompleteWindowOpen) {
  ASSERT_TRUE(cc->grounded);
  for (const char* tag : {"Enemy", "SteamPipe"}) {
    SCOPED_TRACE(tag);
    // Tall enough that the hops stay inside.
    SceneObject& z = zone(tag, {0, -300}, {400, 2000});
    live(z);
    // Entered at the step, then the frame step takes the reaction: a hop. Every later step
    // inside raises it again, so every frame hops anew.
    for (int i = 0; i < 4; ++i) {
      world.frame(0.02f);
      EXPECT_TRUE(cc->dealDamage) << i;
      EXPECT_FALSE(cc->damageAnim) << i;
      EXPECT_NEAR(cc->velocity.y, jumpVelocity() + kGravity * 0.02f, 1e-4) << i;
    }
    play.levelCompleteWin->setActive(true);
    clearHit();
    frames(2);
    EXPECT_FALSE(cc->dealDamage || cc->damageAnim) << "ignored while the window shows";
    play.levelCompleteWin->setActive(false);
    world.destroy(z);
    frames(1);
    clearHit();
  }
  // Tags are whole and case-sensitive.
  live(zone("enemy", {0, -300}, {400, 2000}));
  frames(2);
  EXPECT_FALSE(cc->dealDamage);
}

TEST_F(Zones, LiftAndBonusDropSetTheLocalHeightAndKeepTheVelocity) {
  // Falling through the lift zone high above the floor.
  player->setLocalPosition({600, 300, 0});
  cc->grounded = false;
  cc->velocity = {1.5f, -2};
  live(zone("SteamPipeUp", {600, 300}));
  world.frame(0.02f);
  EXPECT_NEAR(player->localPosition().y, -300, 6);
  EXPECT_FLOAT_EQ(cc->velocity.x, 1.5f) << "the lift leaves the velocity alone";
  EXPECT_FLOAT_EQ(cc->velocity.y, -2 + kGravity * 0.02f);

  // The bonus-area drop wants the joystick held down.
  player->setLocalPosition({-1500, -300, 0});
  cc->velocity = {0, 0};
  live(zone("BonusArea", {-1500, -300}));
  frames(5);
  EXPECT_NEAR(player->localPosition().y, -300, 1) << "no drop without the joystick down";
  stick->inputVector = {0, -0.49f, 0};
  frames(3);
  EXPECT_NEAR(player->localPosition().y, -300, 1) << "not quite down";
  stick->inputVector = {0, -0.5f, 0};
  frames(1);  // the frame step reads the joystick; the next step drops
  ASSERT_TRUE(cc->moveDown);
  frames(1);
  EXPECT_NEAR(player->localPosition().y, -700, 5);
  EXPECT_NEAR(player->localPosition().x, -1500, 0.01);
}

TEST_F(Zones, MonsterCatchesAndFinishOrdersTheDelivery) {
  SceneObject& m = zone("Monster", {0, -300});
  auto& monster = m.add<game::BounceMovement>();
  monster.pos = monster.pos2 = monster.jumpPos = {0, -300, 0};
  live(m);
  frames(1);
  EXPECT_TRUE(monster.collidingPl);
  EXPECT_FALSE(cc->dealDamage) << "the catch itself is no hit";

  world.destroy(m);
  player->setLocalPosition({2000, -300, 0});
  play.collect({0, 1});
  live(zone("Finish", {2000, -300}));
  frames(3);
  EXPECT_EQ(play.roster->score, 2 * 2 * 100) << "the chain of two was delivered";
}

TEST_F(Zones, SpringLaunchesBySpringHeightTimesTheJump) {
  int launches = 0;
  for (float springHeight : {0.0f, 1.0f, 2.0f}) {
    SCOPED_TRACE(springHeight);
    cc->springHeight = springHeight;
    SceneObject& s = zone("Spring", {0, -300});
    auto& anim = s.add<game::SpringAnim>();
    auto& part1 = world.createDeferred("Part1", &s).add<ParticleSystem>();
    auto& part2 = world.createDeferred("Part2", &s).add<ParticleSystem>();
    part1.playOnCreate = part2.playOnCreate = false;
    anim.part1.reset(&part1);
    anim.part2.reset(&part2);
    live(s);
    world.frame(0.02f);  // entered at the step; the frame step then only adds gravity
    ++launches;
    const float launch = std::sqrt(springHeight) * jumpVelocity();
    EXPECT_NEAR(cc->velocity.y, launch + kGravity * 0.02f, 1e-4);
    EXPECT_TRUE(anim.press);
    EXPECT_TRUE(part1.isPlaying() && part2.isPlaying());
    const float pitch = play.sounds[game::hub::kSpringSound]->pitch;
    EXPECT_GE(pitch, 1.0f);
    EXPECT_LE(pitch, 1.5f);
    EXPECT_EQ(plays(game::hub::kSpringSound), launches);
    world.destroy(s);
    player->setLocalPosition({0, -300, 0});
    cc->velocity = {0, 0};
    frames(3);
  }
}

struct Pads : Zones {
  SceneObject* a = nullptr;
  SceneObject* b = nullptr;
  game::Teleport* padA = nullptr;
  game::Teleport* padB = nullptr;
  Pads() {
    a = &pad("PadA", {400, -300});
    b = &pad("PadB", {3000, -300});
    padA = a->find<game::Teleport>();
    padB = b->find<game::Teleport>();
    padA->tp2.reset(b);
    padB->tp2.reset(a);
    live(*a);
    live(*b);
  }
  SceneObject& pad(const char* name, Vec2 at) {
    SceneObject& o = zone("Teleport", at);
    o.setName(name);
    o.add<game::Teleport>().spark = sparkTemplate();
    return o;
  }
  std::size_t sparks() const {
    std::size_t n = 0;
    for (SceneObject* c : play.levelRoot->children()) n += c->name() == "Spark";
    return n;
  }
};

TEST_F(Pads, ArmedPadSendsThePlayerAfterPointFourSecondsAndTheChainFollows) {
  play.collect({0, 2});  // slots 0 and 1 filled; creature 1 stays out
  ASSERT_EQ(play.slotOf(0), 0);
  ASSERT_EQ(play.slotOf(2), 1);
  player->setLocalPosition({400, -300, 0});
  world.frame(0.02f);  // entered pad A
  EXPECT_EQ(plays(game::hub::kTeleportSound), 1);
  EXPECT_FALSE(padB->active) << "the destination is disarmed";
  EXPECT_TRUE(padA->active);
  EXPECT_TRUE(player->find<game::ScaleTP>()->enabled());
  EXPECT_EQ(cc->tpPos, b->position());
  EXPECT_EQ(sparks(), 0u);
  frames(6);  // 0.1 s after the contact the spark appears at the pad
  EXPECT_EQ(sparks(), 1u);
  frames(12);
  EXPECT_NEAR(player->localPosition().x, 400, 1) << "still on pad A before 0.4 s";
  frames(3);
  EXPECT_NEAR(player->localPosition().x, 3000, 1);
  frames(2);  // the creatures jump onto the follow point at their next step
  for (int c : {0, 2}) {
    const Vec3 at = play.creatures[c]->object().position();
    EXPECT_LT(std::fabs(at.x - player->position().x), 2.0f) << "creature " << c;
  }
  EXPECT_LT(play.creatures[1]->object().localPosition().x, 1000) << "not in the chain";

  // Arriving on B does not send the player back; walking off re-arms it.
  frames(40);
  EXPECT_NEAR(player->localPosition().x, 3000, 1);
  EXPECT_EQ(plays(game::hub::kTeleportSound), 1);
  player->setLocalPosition({4000, -300, 0});
  frames(2);
  EXPECT_TRUE(padB->active);
  // Entering B now sends the player back to A, which it disarms.
  player->setLocalPosition({3000, -300, 0});
  frames(1);
  EXPECT_FALSE(padA->active);
  frames(22);
  EXPECT_NEAR(player->localPosition().x, 400, 1);
}

TEST_F(Pads, TwoArmedPadsWithinPointFourSecondsBothGoToTheLastDestination) {
  SceneObject& c = pad("PadC", {1200, -300});
  SceneObject& d = pad("PadD", {5000, -300});
  c.find<game::Teleport>()->tp2.reset(&d);
  live(c);
  live(d);
  player->setLocalPosition({400, -300, 0});
  frames(1);  // pad A: a Teleport due in 0.4 s, toward B
  frames(14);
  player->setLocalPosition({1200, -300, 0});
  frames(1);  // pad C, 0.3 s later: a second Teleport, toward D
  EXPECT_EQ(cc->tpPos, d.position());
  frames(7);  // the first one falls due and uses the destination recorded last
  EXPECT_NEAR(player->localPosition().x, 5000, 1);
  player->setLocalPosition({4700, -300, 0});
  frames(20);  // and so does the second one
  EXPECT_NEAR(player->localPosition().x, 5000, 1);
  EXPECT_EQ(plays(game::hub::kTeleportSound), 2);
}

// Arriving never sends the player back, even where the destination pad was walked off (and so
// re-armed) while a teleport toward it was still pending.
TEST_F(Pads, CrossingTwoPairsWithinPointFourSecondsDoesNotSendThePlayerBack) {
  SceneObject& c = pad("PadC", {1200, -300});
  SceneObject& d = pad("PadD", {5000, -300});
  c.find<game::Teleport>()->tp2.reset(&d);
  d.find<game::Teleport>()->tp2.reset(&c);
  auto* padD = d.find<game::Teleport>();
  live(c);
  live(d);
  player->setLocalPosition({400, -300, 0});
  frames(15);  // pad A, toward B
  player->setLocalPosition({1200, -300, 0});
  frames(8);  // pad C, toward D; the first teleport lands on D
  ASSERT_NEAR(player->localPosition().x, 5000, 1);
  player->setLocalPosition({4700, -300, 0});
  frames(2);  // off D, which re-arms it
  EXPECT_TRUE(padD->active);
  frames(20);  // the second teleport lands on D again
  EXPECT_NEAR(player->localPosition().x, 5000, 1);
  EXPECT_FALSE(padD->active);
  frames(40);
  EXPECT_NEAR(player->localPosition().x, 5000, 1) << "sent back toward C";
  EXPECT_EQ(plays(game::hub::kTeleportSound), 2);
  // D works as before: walking off re-arms it, entering it sends the player to C.
  player->setLocalPosition({5400, -300, 0});
  frames(2);
  EXPECT_TRUE(padD->active);
  player->setLocalPosition({5000, -300, 0});
  frames(23);
  EXPECT_NEAR(player->localPosition().x, 1200, 1);
}

TEST_F(Pads, WalkingOverTheDestinationBeforeArrivingDoesNotSendThePlayerBack) {
  SceneObject& e = pad("PadE", {1800, -300});
  SceneObject& f = pad("PadF", {2400, -300});
  e.find<game::Teleport>()->tp2.reset(&f);
  f.find<game::Teleport>()->tp2.reset(&e);
  live(e);
  live(f);
  player->setLocalPosition({1800, -300, 0});
  frames(5);  // pad E, toward F
  player->setLocalPosition({2400, -300, 0});
  frames(2);  // over F, still disarmed
  player->setLocalPosition({2700, -300, 0});
  frames(2);  // and off it again
  frames(13);
  EXPECT_NEAR(player->localPosition().x, 2400, 1);
  frames(40);
  EXPECT_NEAR(player->localPosition().x, 2400, 1) << "sent back toward E";
  EXPECT_EQ(plays(game::hub::kTeleportSound), 1);
}

TEST_F(Zones, TurboPushesTowardPlusXWhicheverWayThePlayerFacesUntilTheNextGroundedJump) {
  stick->inputVector = {-0.1f, 0, 0};  // face left, creep left
  frames(2);
  ASSERT_EQ(player->localScale().x, -1);
  SceneObject& t = zone("Turbo", {0, -300}, {1200, 200});
  live(t);
  frames(1);
  EXPECT_EQ(player->find<Body>(), nullptr) << "the push acts while staying, not on entering";
  frames(1);
  Body* body = player->find<Body>();
  ASSERT_NE(body, nullptr) << "the turbo body is added at the first step inside";
  EXPECT_FALSE(body->kinematic);
  EXPECT_TRUE(body->freezeRotation);
  EXPECT_EQ(plays(game::hub::kTurboSound), 1);
  const float x0 = player->position().x;
  frames(10);
  EXPECT_GT(body->velocity().x, 0.0f);
  EXPECT_GT(player->position().x, x0) << "pushed to +x although facing and steering left";
  EXPECT_FALSE(cc->rbRemove);

  // Leaving marks the body; entering again keeps it and plays no second sound.
  player->setLocalPosition({1500, -300, 0});
  frames(2);
  EXPECT_TRUE(cc->rbRemove);
  EXPECT_EQ(player->find<Body>(), body);
  player->setLocalPosition({0, -300, 0});
  frames(2);
  EXPECT_EQ(player->find<Body>(), body);
  EXPECT_EQ(plays(game::hub::kTurboSound), 1);

  // Out again; the next jump from the ground removes the body and clears the sound flag.
  player->setLocalPosition({2500, -300, 0});
  stick->inputVector = {0, 0, 0};
  body->setVelocity({0, 0});
  frames(30);
  ASSERT_TRUE(cc->grounded);
  ASSERT_TRUE(cc->rbRemove);
  cc->Jump();
  EXPECT_EQ(player->find<Body>(), nullptr);
  EXPECT_FALSE(cc->turboSFX);
  EXPECT_FALSE(cc->rbRemove);
}

TEST_F(Zones, BonusAreaPlaysTheChoirOnceAndWritesTheRecordOnceWithOne) {
  auto& prefs = platform::Prefs::of(world);
  const std::string key = game::bonusRecordKey(kLevel);
  ASSERT_FALSE(prefs.has(key));
  live(zone("EnteredBonusArea", {0, -300}));
  frames(1);  // entered: no record yet, the first stay writes it
  EXPECT_FALSE(prefs.has(key));
  frames(1);
  EXPECT_TRUE(prefs.has(key));
  EXPECT_EQ(prefs.getInt(key), 1);
  EXPECT_EQ(plays(game::hub::kChoir), 1);
  prefs.setInt(key, 5);  // an existing entry is never rewritten
  frames(10);
  EXPECT_EQ(prefs.getInt(key), 5);
  EXPECT_EQ(plays(game::hub::kChoir), 1);
}

TEST_F(Zones, VenomHitsThePlayerEvenWithTheLevelCompleteWindowOpenAndNothingElse) {
  play.levelCompleteWin->setActive(true);
  // A jet of venom from the left, aimed at the player.
  SceneObject& v = world.createDeferred("Venom");
  v.setPosition(player->position() + Vec3{-3, 0, 0});
  auto& ps = v.add<ParticleSystem>();
  ps.collides = true;
  ps.direction = 0;
  ps.spread = 0;
  ps.startSpeed = 10;
  ps.emissionRate = 20;
  ps.lifetime = 2;
  v.add<game::VenomPart>();
  world.activateTree(v);
  for (int i = 0; i < 30 && !cc->dealDamage; ++i) frames(1);
  EXPECT_TRUE(cc->dealDamage);

  // A hit on anything not tagged "Player" does nothing.
  clearHit();
  play.levelCompleteWin->setActive(false);
  SceneObject& wall = solid("Wall", {0, 0}, {50, 50});
  v.find<game::VenomPart>()->onParticleHit(wall);
  EXPECT_FALSE(cc->dealDamage || cc->damageAnim);
}

}  // namespace
