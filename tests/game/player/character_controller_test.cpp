/*
 * Drives the player's character controller through a small physics world and checks movement,
 * jumps, hits and collisions. The fixture builds floor, hub, joystick and player; a test then
 * writes the joystick input, presses a key or sets the controller's public fields, runs frames and
 * reads velocity, position, flags, animation parameters and play counts. Most tests first settle
 * the player on the floor or lift it clear, since grounding decides which acceleration applies and
 * whether a jump is accepted. Hits lead through timers to the reload window, which stops game time
 * and with it the player.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/ui/widgets.h"
#include "game/followers/sfx_rnd.h"
#include "game/play/game_master.h"
#include "game/player/character_controller.h"
#include "game/player/left_joystick.h"

using namespace eng;
using game::CharacterController2D;

namespace {

constexpr float kDt = 0.02f;
constexpr float kGravity = -20;

std::shared_ptr<AudioClip> shortClip() {
  auto clip = std::make_shared<AudioClip>();
  clip->samples.assign(4410, 0);
  return clip;
}

// The parameters are those the tests read back; a single idle state without transitions is enough,
// since no test depends on a change of state.
AnimControllerRef playerAnimation() {
  auto c = std::make_shared<AnimController>();
  c->parameters = {"run", "jump", "damage"};
  c->states.resize(1);
  c->states[0].name = "idle";
  return c;
}

// A floor whose top is at y = 0, a hub with its sounds and reload window, a joystick steered by
// setting its input, and a 1 x 1 player standing on the floor at x = 0.
struct PlayerTest : ::testing::Test {
  const log::Capture quiet;  // outlives the world
  World world;
  Physics& physics = Physics::install(world);
  Input& input = Input::install(world);
  game::GameMaster* master = nullptr;
  AudioSource* damageSound = nullptr;
  AudioSource* jumpSound = nullptr;
  SceneObject* reloadWindow = nullptr;
  game::LeftJoystick* stick = nullptr;
  SceneObject* player = nullptr;
  CharacterController2D* cc = nullptr;
  Animator* anim = nullptr;
  // The speed that just reaches height 4 under the fixture's gravity: sqrt(2 * 4 * 20) is about
  // 12.65. It is fixed here, so a test that changes gravity must work out its own.
  const float jumpVelocity = std::sqrt(2 * 4 * std::fabs(kGravity));

  PlayerTest() {
    world.time().setFixedStep(kDt);
    physics.setGravity({0, kGravity});
    wall("Floor", {0, -5}, {200, 10});

    SceneObject& hub = world.create("Hub");
    hub.setTag("MainCamera");
    master = &hub.add<game::GameMaster>();
    const ClipRef clip = shortClip();
    // The sounds are told apart by child index, so the order of creation matters: child 1 is the
    // damage sound and child 3 the jump sound.
    for (int i = 0; i < 4; ++i) {
      SceneObject& child = world.create("Sound" + std::to_string(i), &hub);
      AudioSource& source = child.add<AudioSource>();
      source.clip = clip;
      if (i == 1) damageSound = &source;
      if (i == 3) {
        jumpSound = &source;
        child.add<game::SFXRND>().wobblet = {clip};
      }
    }
    reloadWindow = &world.create("ReloadWindow");
    reloadWindow->setActive(false);
    master->reloadLevel.reset(reloadWindow);

    // The joystick and the hub exist before the player is activated, because the controller looks
    // up both during its set-up.
    SceneObject& handler = world.create("JoystickHandler");
    handler.add<Image>();
    world.create("Knob", &handler).add<Image>();
    stick = &handler.add<game::LeftJoystick>();

    // Built deferred and activated last, so that the collider and the visual with its animator are
    // in place when the controller looks for them.
    player = &world.createDeferred("Player");
    player->setTag("Player");
    player->setPosition({0, 0.5f, 0});
    player->add<Collider>().size = {1, 1};
    cc = &player->add<CharacterController2D>();
    SceneObject& visual = world.createDeferred("Visual", player);
    anim = &visual.add<Animator>();
    anim->controller = playerAnimation();
    world.createDeferred("FollowPoint", player);
    world.activateTree(*player);
  }
  // Takes the centre and the full size: the floor, centred at y = -5 with height 10, has its top
  // at 0.
  SceneObject& wall(const char* name, Vec3 centre, Vec2 size) {
    SceneObject& o = world.create(name);
    o.setPosition(centre);
    o.add<Collider>().size = size;
    return o;
  }
  // The input stays in force until the next call, over any number of frames.
  void steer(float x, float y = 0) { stick->inputVector = {x, y, 0}; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(kDt);
  }
  void settle() {
    frames(3);
    ASSERT_TRUE(cc->grounded);
  }
  // Floats the player in the air, clear of everything.
  void lift() {
    player->setPosition({0, 20, 0});
    // Cleared by hand, since moving the player does not itself update the flag and the next step
    // would still start as if on the ground. The velocity is left as it was.
    cc->grounded = false;
  }
};

TEST_F(PlayerTest, SetUpFindsItsPartsAndTheSceneObjects) {
  EXPECT_EQ(cc->boxCollider.get(), player->find<Collider>());
  EXPECT_EQ(cc->anim.get(), anim);
  EXPECT_EQ(cc->gameMaster.get(), &master->object());
  EXPECT_EQ(cc->joystick.get(), &stick->object());
  // Raises the flags to show that enabling the controller again clears leftovers from an earlier
  // use.
  cc->dmgsnd = cc->playChoir = cc->turboSFX = cc->rbRemove = true;
  cc->setEnabled(false);
  cc->setEnabled(true);
  EXPECT_FALSE(cc->dmgsnd || cc->playChoir || cc->turboSFX || cc->rbRemove);
}

TEST_F(PlayerTest, MoveInputHasFiveLevelsAndTheBoundsAreSlow) {
  settle();
  struct Case {
    float x, m;
  } cases[] = {{-1, -0.8f},   {-0.31f, -0.8f}, {-0.3f, -0.3f}, {-0.05f, -0.3f}, {0, 0},
               {0.05f, 0.3f}, {0.3f, 0.3f},    {0.31f, 0.8f},  {1, 0.8f}};
  for (const Case& c : cases) {
    // Speed and position start afresh, so no case depends on the one before or drifts along the
    // floor.
    cc->velocity.x = 0;
    player->setPosition({0, player->position().y, 0});
    steer(c.x);
    frames(10);  // 75 units/s² reaches any target speed within 0.1 s
    EXPECT_FLOAT_EQ(cc->velocity.x, 9 * c.m) << "x = " << c.x;
    EXPECT_EQ(CharacterController2D::quantiseMove(c.x), c.m) << "x = " << c.x;
  }
  // Not a number counts as no input, so it cannot spread into velocity and position.
  EXPECT_EQ(CharacterController2D::quantiseMove(std::nanf("")), 0);
}

// The limit itself counts as down, and the flag is worked out anew each frame instead of staying
// set.
TEST_F(PlayerTest, MoveDownFromMinusHalf) {
  settle();
  steer(0, -0.5f);
  frames(1);
  EXPECT_TRUE(cc->moveDown);
  steer(0, -0.49f);
  frames(1);
  EXPECT_FALSE(cc->moveDown);
}

TEST_F(PlayerTest, FacingFlipsTheScaleWithZeroDepthAndZeroInputKeepsIt) {
  settle();
  steer(0);
  frames(1);
  EXPECT_EQ(player->localScale(), (Vec3{1, 1, 1})) << "no turn yet";
  steer(-0.2f);
  frames(1);
  // A turn writes the whole scale, with depth 0, so the initial depth of 1 does not return when
  // the player later faces right again.
  EXPECT_EQ(player->localScale(), (Vec3{-1, 1, 0}));
  steer(0);
  frames(1);
  EXPECT_EQ(player->localScale(), (Vec3{-1, 1, 0}));
  steer(0.7f);
  frames(1);
  EXPECT_EQ(player->localScale(), (Vec3{1, 1, 0}));
}

// The scale's x is -1 when facing left. A move applied along the flipped local axis would go
// right, so this guards that it is made in world space.
TEST_F(PlayerTest, FacingDoesNotMirrorTheMove) {
  settle();
  steer(-1);
  const float x0 = player->position().x;
  frames(5);
  EXPECT_LT(player->position().x, x0);
}

TEST_F(PlayerTest, KeyJumpIsPerformedInTheSameFrame) {
  settle();
  input.pressKey("space");
  frames(1);
  // The jump frame already includes one step of gravity: about 12.65 - 0.4 = 12.25.
  EXPECT_FLOAT_EQ(cc->velocity.y, jumpVelocity + kGravity * kDt);
  EXPECT_EQ(jumpSound->playCount(), 1);
  EXPECT_TRUE(anim->getBool("jump"));
  EXPECT_FALSE(anim->getBool("run"));
  EXPECT_FALSE(cc->jumpButton);
  EXPECT_FALSE(cc->grounded);
  input.releaseKey("space");
  // With the jump frame this is 0.42 s, by which time the player has risen about 3.5 of the 4
  // units, well above the bound of 2.
  frames(20);
  EXPECT_GT(player->position().y, 0.5f + 2) << "well on the way up to the jump height 4";
}

TEST_F(PlayerTest, JumpOnlyWhenGroundedAndNothingIsRemembered) {
  lift();
  // In the air the request is dropped rather than stored, otherwise the player would jump by
  // itself on landing.
  cc->Jump();
  EXPECT_FALSE(cc->jumpButton);
  // Fall back to the floor: no jump happens on landing.
  player->setPosition({0, 1.5f, 0});
  frames(30);
  ASSERT_TRUE(cc->grounded);
  EXPECT_EQ(jumpSound->playCount(), 0);
  EXPECT_NEAR(player->position().y, 0.5f, 0.02f);

  // A request from the on-screen control is performed by the next frame step.
  cc->Jump();
  EXPECT_TRUE(cc->jumpButton);
  frames(1);
  EXPECT_FLOAT_EQ(cc->velocity.y, jumpVelocity + kGravity * kDt);
  EXPECT_EQ(jumpSound->playCount(), 1);
}

TEST_F(PlayerTest, AJumpRequestWaitsWhileHit) {
  settle();
  cc->Jump();
  // Without damageAnim no new reaction starts; dealDamage alone holds the jump back, and the
  // request is kept, not discarded.
  cc->dealDamage = true;  // hit, reaction already shown
  frames(3);
  EXPECT_TRUE(cc->jumpButton);
  EXPECT_EQ(jumpSound->playCount(), 0);
}

TEST_F(PlayerTest, GroundDecelerationWithoutInputAndNoneInTheAir) {
  settle();
  steer(0);
  cc->velocity.x = 7;
  frames(1);
  // Braking at 70 units/s² takes 1.4 off per frame, so 7 becomes 5.6 and reaches 0 after five
  // frames. The later check is exact because braking stops at 0 without overshooting.
  EXPECT_FLOAT_EQ(cc->velocity.x, 7 - 70 * kDt);
  frames(10);
  EXPECT_EQ(cc->velocity.x, 0);

  lift();
  cc->velocity.x = 7;
  frames(5);
  EXPECT_EQ(cc->velocity.x, 7);
  EXPECT_FALSE(cc->grounded);
}

TEST_F(PlayerTest, AirAccelerationIsSlower) {
  lift();
  steer(1);
  frames(1);
  // One frame in the air adds 0.6, against 75 * 0.02 = 1.5 on the ground.
  EXPECT_FLOAT_EQ(cc->velocity.x, 30 * kDt);
}

TEST_F(PlayerTest, StandingKeepsGroundedAndRunFollowsTheInput) {
  settle();
  steer(0.5f);
  frames(2);
  EXPECT_TRUE(cc->grounded);
  EXPECT_TRUE(anim->getBool("run"));
  EXPECT_NEAR(player->position().y, 0.5f, 0.01f);
  steer(0);
  frames(1);
  EXPECT_FALSE(anim->getBool("run"));
}

TEST_F(PlayerTest, CeilingPushesDownWithoutGroundingAndKeepsTheRisingVelocity) {
  settle();
  wall("Ceiling", {0, 2.05f + 0.5f, 0}, {10, 1});  // underside at 2.05
  lift();
  player->setPosition({0, 1.5f, 0});  // top at 2.0
  // After gravity the speed is 9.6, a move of about 0.19 in one frame, more than the gap of 0.05,
  // so the box meets the ceiling at once.
  cc->velocity.y = 10;
  frames(1);
  EXPECT_FALSE(cc->grounded);
  EXPECT_FLOAT_EQ(cc->velocity.y, 10 + kGravity * kDt);
  EXPECT_NEAR(player->position().y + 0.5f, 2.05f, 1e-3) << "pressed to the underside";
  frames(5);
  // Contact does not zero the upward speed: after six frames of gravity it is still about 7.6,
  // which keeps the player against the underside.
  EXPECT_GT(cc->velocity.y, 0);
  EXPECT_NEAR(player->position().y + 0.5f, 2.05f, 1e-3) << "still pressed to the ceiling";
  EXPECT_FALSE(cc->grounded);
}

TEST_F(PlayerTest, WallStopsTheMoveButTheVelocityKeepsItsValue) {
  settle();
  wall("Wall", {3 + 0.5f, 5, 0}, {1, 10});  // face at x = 3
  steer(1);
  // Unhindered, 1.2 s at up to 7.2 units/s would carry the player well past the face, which is
  // only 2.5 units from its right side.
  frames(60);
  EXPECT_NEAR(player->position().x + 0.5f, 3, 1e-3);
  EXPECT_FLOAT_EQ(cc->velocity.x, 7.2f);
  EXPECT_TRUE(cc->grounded) << "the floor still grounds";
}

TEST_F(PlayerTest, AWallNeverGroundsAFallingCharacter) {
  wall("Wall", {3 + 0.5f, 20, 0}, {1, 20});
  lift();
  // The right side is at 2.9, just 0.1 from the wall. The wall spans y = 10 to 30, so the player
  // stays beside it for the whole fall.
  player->setPosition({2.4f, 20, 0});
  steer(1);
  // Checked after each frame, because a grounding that lasted a single frame would be missed at
  // the end.
  for (int i = 0; i < 30; ++i) {
    frames(1);
    ASSERT_FALSE(cc->grounded) << "frame " << i;
  }
  EXPECT_LT(cc->velocity.y, 0);
  EXPECT_NEAR(player->position().x + 0.5f, 3, 1e-3);
}

TEST_F(PlayerTest, RepeatedHitsHopEachFrameScheduleOneReloadEachAndPlayOneSound) {
  settle();
  steer(0.5f);
  frames(1);
  ASSERT_TRUE(anim->getBool("run"));
  const std::size_t timersBefore = world.pendingTimers();
  for (int i = 0; i < 3; ++i) {
    // The reaction consumes damageAnim, so it is raised again for each hit, while dealDamage stays
    // set until the reload call. Each hop replaces the vertical speed instead of adding to it,
    // which is why all three frames expect the same value.
    cc->dealDamage = cc->damageAnim = true;  // a hazard's physics step
    frames(1);
    EXPECT_FALSE(cc->damageAnim);
    EXPECT_FLOAT_EQ(cc->velocity.y, jumpVelocity + kGravity * kDt);
  }
  EXPECT_EQ(world.pendingTimers(), timersBefore + 3);
  EXPECT_EQ(damageSound->playCount(), 1);
  EXPECT_TRUE(anim->getBool("damage"));
  EXPECT_FALSE(anim->getBool("run"));
  EXPECT_FALSE(anim->getBool("jump"));
  EXPECT_TRUE(cc->dealDamage);

  // One second after the first reaction: game time stops and the reload window shows.
  frames(50);
  EXPECT_EQ(world.time().timeScale(), 0);
  EXPECT_TRUE(reloadWindow->activeSelf());
  EXPECT_FALSE(cc->dealDamage);
  // The first call stops game time, so the other two, due one and two frames later, never reach
  // their moment while time stands still.
  EXPECT_EQ(world.pendingTimers(), timersBefore + 2) << "the later calls wait";
  const Vec3 at = player->position();
  frames(10);
  EXPECT_EQ(world.pendingTimers(), timersBefore + 2);
  EXPECT_EQ(player->position(), at) << "nothing moves with time stopped";
  EXPECT_EQ(damageSound->playCount(), 1);
}

// Unlike a jump, the hop of a hit needs no ground, and it overwrites the falling speed of -5.
TEST_F(PlayerTest, AHitInTheAirStillHops) {
  lift();
  cc->velocity.y = -5;
  cc->dealDamage = cc->damageAnim = true;
  frames(1);
  EXPECT_FLOAT_EQ(cc->velocity.y, jumpVelocity + kGravity * kDt);
}

TEST_F(PlayerTest, LevelCompleteHoldsTheCharacter) {
  settle();
  master->levelComplete = true;
  const Vec3 at = player->position();
  steer(1, -1);
  // Steering, a hit and a jump key are all offered at once; the hold must let none of them act.
  // The hit's flag is left raised, while the key press leaves no jump request behind.
  cc->dealDamage = cc->damageAnim = true;
  input.pressKey("space");
  frames(5);
  EXPECT_EQ(player->position(), at);
  EXPECT_EQ(cc->velocity.x, 0);
  EXPECT_TRUE(cc->damageAnim) << "the hit waits";
  EXPECT_FALSE(cc->moveDown);
  EXPECT_FALSE(cc->jumpButton);
  EXPECT_EQ(player->localScale(), (Vec3{1, 1, 1}));
  EXPECT_EQ(damageSound->playCount(), 0);
}

TEST_F(PlayerTest, JumpRemovesAMarkedTurboBody) {
  settle();
  Body& body = player->add<Body>();
  (void)body;
  cc->rbRemove = true;
  cc->turboSFX = true;
  // The clean-up happens within the call, before any frame runs, and the same call still records
  // the jump request.
  cc->Jump();
  EXPECT_EQ(player->find<Body>(), nullptr);
  EXPECT_FALSE(cc->rbRemove);
  EXPECT_FALSE(cc->turboSFX);
  EXPECT_TRUE(cc->jumpButton);
}

TEST_F(PlayerTest, GravityIsReadAtEachUse) {
  settle();
  physics.setGravity({0, -80});
  // Four times the usual gravity doubles the take-off speed to about 25.3, so the jump height
  // stays 4. The fixture's jumpVelocity cannot be used here, as it was worked out for 20.
  EXPECT_FLOAT_EQ(cc->jumpVelocity(), std::sqrt(2 * 4 * 80.0f));
  input.pressKey("space");
  frames(1);
  EXPECT_FLOAT_EQ(cc->velocity.y, std::sqrt(2 * 4 * 80.0f) - 80 * kDt);
}

}  // namespace

TEST_F(PlayerTest, ALongFrameDoesNotCarryTheCharacterThroughAThinFloor) {
  // A ledge 0.2 thick high above the main floor; falling fast, one long frame moves the box
  // much further than the ledge is thick.
  wall("Ledge", {50, 10, 0}, {4, 0.2f});
  player->setPosition({50, 12, 0});
  cc->grounded = false;
  cc->velocity = {0, -20};
  world.frame(1.0f / 3.0f);
  // The ledge's top is at 10 + 0.1 and half the player's height is 0.5, giving a rest at 10.6. At
  // 20 units/s a third of a second covers more than 6 units, from 1.4 above the ledge to far below
  // it.
  EXPECT_NEAR(player->position().y, 10.6f, 0.02f);
  EXPECT_TRUE(cc->grounded);
}
