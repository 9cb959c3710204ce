// Hazards and gadgets stepped on game time: 50 frames of 0.02 s are one second.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/sprite_renderer.h"
#include "game/play/play_fixture.h"
#include "game/props/bounce_movement.h"
#include "game/props/hazards.h"
#include "game/props/spark.h"

using namespace eng;

namespace {

// A frame and a physics step are both 0.02 s long, so the tests can count time in frames whether a
// prop works per frame or per step.
struct Props : ::testing::Test {
  World world;
  Props() { world.time().setFixedStep(0.02); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(0.02f);
  }
};

// The frame counts add up from the start: 1, 2, 24, 28, 99, 103 and 253 frames. Each check sits a
// little before or after the moment it tests, so it doesn't depend on which side of an exact time
// a frame falls.
TEST_F(Props, SnakeSpitsInItsFirstFrameBitesFromTheSecondAndRepeatsEveryTwoSeconds) {
  SceneObject& snake = world.createDeferred("Snake");
  snake.setPosition({5, 1, 0});
  SceneObject& rest = world.createDeferred("Rest", &snake);
  SceneObject& bite = world.createDeferred("Bite", &snake);
  auto& s = snake.add<game::Snake>();
  s.venomTemplate = std::make_shared<testplay::CodeTemplate>("Venom", [](World& w) {
    SceneObject& v = w.createDeferred("Venom");
    v.setLocalScale({3, 3, 3});
    v.add<ParticleSystem>();
    return &v;
  });
  world.activateTree(snake);
  auto venoms = [&] {
    int n = 0;
    for (SceneObject* c : snake.children()) n += c->name() == "Venom";
    return n;
  };

  frames(1);
  EXPECT_EQ(venoms(), 1) << "the first venom comes in the first frame";
  EXPECT_TRUE(rest.activeSelf()) << "the pose was set before the spit";
  EXPECT_FALSE(bite.activeSelf());
  // Rest and Bite are children 0 and 1, so the first venom comes in as child 2.
  SceneObject* venom = snake.child(2);
  ASSERT_NE(venom, nullptr);
  EXPECT_EQ(venom->localPosition(), (Vec3{-2.7f, 74.2f, 0}));
  // The template made it at scale 3, so the snake itself resets the scale when it attaches the
  // venom. The position is local too and doesn't depend on where the snake stands.
  EXPECT_EQ(venom->localScale(), (Vec3{1, 1, 1}));
  EXPECT_EQ(s.part.get(), venom->find<ParticleSystem>());

  frames(1);
  EXPECT_TRUE(bite.activeSelf()) << "bite pose from the second frame";
  EXPECT_FALSE(rest.activeSelf());
  frames(22);  // 0.48 s
  EXPECT_TRUE(bite.activeSelf());
  frames(4);  // 0.56 s
  EXPECT_TRUE(rest.activeSelf()) << "back to rest 0.5 s after the spit";
  EXPECT_EQ(venoms(), 1);
  frames(71);  // 1.98 s
  EXPECT_EQ(venoms(), 1);
  frames(4);
  EXPECT_EQ(venoms(), 2) << "the next venom 2 s after the first";
  EXPECT_TRUE(bite.activeSelf());
  // Spits come at about 0, 2 and 4 s, so by 5.06 s there are three, all still attached.
  frames(150);  // 5.06 s
  EXPECT_EQ(venoms(), 3) << "the snake never removes its venom";
}

// A full cycle is 4 s, two on and two off, and `inv` swaps the halves. B is inverted from the
// start, while A is changed in the middle of a cycle to show that the running cycle is not
// affected.
TEST_F(Props, ElectricityReadsInvAtTheStartOfEachCycle) {
  SceneObject& shockA = world.create("ShockA");
  SceneObject& shockB = world.create("ShockB");
  auto& a = world.create("A").add<game::Electricity>();
  auto& b = world.create("B").add<game::Electricity>();
  a.shock.reset(&shockA);
  b.shock.reset(&shockB);
  b.inv = true;
  // Samples every half second from t = 0.1: on/off of A and B.
  std::vector<std::pair<bool, bool>> seen;
  // Starting 0.1 s in keeps each sample clear of the switches at 2, 4 and 6 s.
  frames(5);
  for (int i = 0; i < 16; ++i) {
    seen.emplace_back(shockA.activeSelf(), shockB.activeSelf());
    if (i == 5) a.inv = true;  // at 2.6 s: A keeps its cycle until 4 s
    frames(25);
  }
  for (int i = 0; i < 16; ++i) {
    const double t = 0.1 + 0.5 * i;
    const bool firstHalf = static_cast<int>(t / 2) % 2 == 0;
    // At 2.6 s A is in its second half and stays off although `inv` was just set. At 4.1 s a new
    // cycle has begun with it, so A is off in a first half, where it was on before.
    const bool aOn = t < 4 ? firstHalf : !firstHalf;
    EXPECT_EQ(seen[i].first, aOn) << "A at " << t;
    EXPECT_EQ(seen[i].second, !firstHalf) << "B at " << t;
  }
}

// With a delay of 1 the cycle is 2 * 1 + 0.6 = 2.6 s. The 52 samples, a tenth apart, cover two
// whole cycles, so the wrap from one into the next is checked as well.
TEST_F(Props, SteamPipeCycleIsTwiceTheDelayPlusSixTenths) {
  SceneObject& pipe = world.createDeferred("Pipe");
  SceneObject& idle = world.createDeferred("Idle", &pipe);
  SceneObject& jet = world.createDeferred("Jet", &pipe);
  auto& p1 = world.createDeferred("S1", &pipe).add<ParticleSystem>();
  auto& p2 = world.createDeferred("S2", &pipe).add<ParticleSystem>();
  auto& steam = pipe.add<game::SteamPipe>();
  steam.steamIdle.reset(&idle);
  steam.steamAnim.reset(&jet);
  steam.steam1.reset(&p1);
  steam.steam2.reset(&p2);
  steam.delay = 1;
  steam.steamIdlePos1 = {0, 10, 0};
  steam.steamIdlePos2 = {0, 40, 0};
  // Only y should be driven toward the two targets. Starting x and z at values other than 0 makes
  // a puff that takes over the whole target position fail at the end.
  idle.setLocalPosition({3, 0, 2});
  world.activateTree(pipe);

  // Sampled every 0.1 s at the middle of each tenth: jet object, particles, puff target.
  struct Sample {
    bool jet, particles;
    float target;
  };
  std::vector<Sample> s;
  // 3 frames are 0.06 s, which is 0.04 s into the routine. Samples then fall at 0.04, 0.14 and so
  // on, never on the edges at 0.3, 1.3, 1.6 or 2.6.
  frames(3);
  for (int i = 0; i < 52; ++i) {
    // Both systems have to play for a true here.
    s.push_back({jet.activeSelf(), p1.isPlaying() && p2.isPlaying(), steam.steamIdlePos.y});
    frames(5);
  }
  // One cycle is 2.6 s: quiet 0 to 1.6 (particles from 1.3), jet 1.6 to 2.6 (particles until
  // 0.3 s into the next cycle).
  for (int i = 0; i < 52; ++i) {
    // The routine starts at the first frame, 0.02 s in.
    const double t = std::fmod(0.04 + 0.1 * i, 2.6);
    const bool jetOn = t > 1.6;
    EXPECT_EQ(s[i].jet, jetOn) << t;
    EXPECT_EQ(s[i].target, jetOn ? 40 : 10) << t;
    // The particles play from creation until the first stop.
    EXPECT_EQ(s[i].particles, t > 1.3 || t < 0.3) << t;
  }
  // The puff's height approaches its target at rate 10; x and z stay.
  EXPECT_GT(idle.localPosition().y, 10);
  EXPECT_EQ(idle.localPosition().x, 3);
  EXPECT_EQ(idle.localPosition().z, 2);
}

// A press that travels between heights 0 and 100 and starts at 50. Each speed differs in size or
// sign between up and down, so a mix-up of the two directions shows in the gears.
struct PressTest : Props {
  SceneObject* press = nullptr;
  Collider* box = nullptr;
  game::Press* p = nullptr;
  game::Rot* gear1 = nullptr;
  game::Rot* gear2 = nullptr;
  PressTest() {
    Physics::install(world);
    press = &world.create("Press");
    box = &press->add<Collider>();
    box->trigger = true;
    p = &press->add<game::Press>();
    p->posUp = 100;
    p->posDown = 0;
    p->speedUp = 2;
    p->speedDown = 8;
    p->gear1speedUp = 5;
    p->gear1speedDown = -20;
    p->gear2speedUp = -5;
    p->gear2speedDown = 20;
    gear1 = &world.create("Gear1").add<game::Rot>();
    gear2 = &world.create("Gear2").add<game::Rot>();
    p->gear1.reset(&gear1->object());
    p->gear2.reset(&gear2->object());
    press->setLocalPosition({7, 50, 1});
  }
};

// Runs 12 s of game time and checks each step against the direction that held before it.
TEST_F(PressTest, RisesFirstWhenUpAndTheColliderIsOnOnlyOnTheWayDown) {
  p->down = false;
  int reversals = 0;
  float lastY = 50;
  for (int i = 0; i < 600; ++i) {
    // Taken before the frame, because the step may flip `down` after it has moved. A rising step
    // that ends at 98 or above sets `down`, yet its collider and gears still belong to the way up
    // until the next step.
    const bool down = p->down;
    frames(1);
    const float y = press->localPosition().y;
    // The step moved the way `down` said, with the collider and the gears to match.
    EXPECT_EQ(box->enabled(), down) << i;
    EXPECT_EQ(gear1->rotationsPerMinute, down ? -20 : 5) << i;
    EXPECT_EQ(gear2->rotationsPerMinute, down ? 20 : -5) << i;
    EXPECT_EQ(y < lastY, down) << i;
    // It turns at 2 short of each end height.
    EXPECT_EQ(p->down, down ? !(y <= 2) : (y >= 98)) << i << " y " << y;
    reversals += p->down != down;
    lastY = y;
  }
  // Guards against a press that stops or never reaches an end, which could pass the checks inside
  // the loop without ever turning.
  EXPECT_GE(reversals, 4);
  EXPECT_EQ(press->localPosition().x, 7);
  EXPECT_EQ(press->localPosition().z, 1);
}

TEST_F(PressTest, WhenBothEndsAreWithinReachTheUpwardTurnWins) {
  p->posUp = 3;
  p->posDown = 0;
  press->setLocalPosition({0, 1.5f, 0});
  p->down = true;
  frames(1);
  EXPECT_FALSE(p->down) << "y >= posUp - 2 and y <= posDown + 2: the second test wins";
  frames(1);
  EXPECT_FALSE(box->enabled()) << "so the next step moves up";
}

// The eye moves toward the player on each axis but stays within `lockPoint` of its parent's
// centre. Seen from the drone at x 10, the player at (0, 20) is to the left and above.
TEST_F(Props, DroneEyeFollowsInsideItsSquare) {
  SceneObject& drone = world.create("Drone");
  drone.setPosition({10, 0, 0});
  SceneObject& pupil = world.create("Pupil", &drone);
  auto& eye = pupil.add<game::DroneEye>();
  eye.lockPoint = 0.5f;
  eye.speed = 1;
  // The mirror copies the pupil with x negated, so a pupil at (-0.5, 0.5) puts it at (0.5, 0.5).
  SceneObject& mirror = world.create("Mirror", &drone);
  mirror.add<game::DroneAnim>().obj.reset(&pupil);

  frames(5);
  EXPECT_EQ(eye.target.get(), nullptr);
  EXPECT_EQ(pupil.localPosition(), (Vec3{0, 0, 0})) << "no player yet: no move";
  SceneObject& player = world.create("Player");
  player.setTag("Player");
  player.setPosition({0, 20, 0});
  frames(1);
  EXPECT_EQ(eye.target.get(), &player) << "found by its tag";
  EXPECT_EQ(pupil.localPosition(), (Vec3{0, 0, 0})) << "the step that finds it does not move";
  frames(10);  // 0.2 units toward the player, up and to the left
  EXPECT_LT(pupil.localPosition().x, 0);
  EXPECT_GT(pupil.localPosition().y, 0);
  // 110 moving steps at speed 1 would carry the pupil 2.2 units, far past the limit, so it ends
  // exactly in the corner of the square.
  frames(100);
  EXPECT_EQ(pupil.localPosition().x, -0.5f);
  EXPECT_EQ(pupil.localPosition().y, 0.5f);
  EXPECT_EQ(mirror.localPosition(), (Vec3{0.5f, 0.5f, 0})) << "the mirrored part";

  // A limit of 0 pulls the pupil back to the centre within one step, whatever its speed. That also
  // gives the speed 0 check a known start, with a wide limit that can't be what holds it.
  eye.lockPoint = 0;
  frames(1);
  EXPECT_EQ(pupil.localPosition(), (Vec3{0, 0, 0}));
  eye.lockPoint = 5;
  eye.speed = 0;
  frames(50);
  EXPECT_EQ(pupil.localPosition(), (Vec3{0, 0, 0})) << "speed 0 never moves";
}

TEST_F(Props, SpringShowsThePressedLookForATenthAfterTheContact) {
  auto idle = std::make_shared<Sprite>();
  auto pressed = std::make_shared<Sprite>();
  SceneObject& o = world.create("Spring");
  auto& r = o.add<SpriteRenderer>();
  auto& s = o.add<game::SpringAnim>();
  s.springIdle = idle;
  s.springPressed = pressed;
  frames(2);
  EXPECT_EQ(r.sprite, idle);
  s.press = true;
  frames(1);
  EXPECT_EQ(r.sprite, pressed);
  frames(3);
  EXPECT_EQ(r.sprite, pressed);
  frames(4);
  EXPECT_FALSE(s.press) << "Idle, 0.1 s after the press began";
  EXPECT_EQ(r.sprite, idle);
}

// The level is scaled by 0.01, so local and world positions differ widely: the pad's local x of
// 300 is 3 in the world. The spark must become the pad's sibling and take its local position.
TEST_F(Props, TeleportSparkSitsAtThePadAndRemovesItselfAfterItsAnimation) {
  SceneObject& level = world.create("Level");
  level.setLocalScale({0.01f, 0.01f, 1});
  SceneObject& pad = world.create("Pad", &level);
  pad.setLocalPosition({300, -250, 0});
  auto& tp = pad.add<game::Teleport>();
  EXPECT_TRUE(tp.active);
  // Disarmed by hand first, so that only the switch off and on again can explain the armed state.
  tp.active = false;
  pad.setActive(false);
  pad.setActive(true);
  EXPECT_TRUE(tp.active) << "armed each time it is enabled";

  auto anim = std::make_shared<AnimController>();
  anim->states.resize(1);
  anim->states[0].name = "Flash";
  anim->states[0].length = 0.5f;
  tp.spark = std::make_shared<testplay::CodeTemplate>("Spark", [anim](World& w) {
    SceneObject& s = w.createDeferred("Spark");
    s.add<Animator>().controller = anim;
    s.add<game::Spark>();
    return &s;
  });
  tp.Spark();
  // 4 frames are 0.08 s and 6 are 0.12 s, on either side of the tenth.
  frames(4);
  EXPECT_EQ(level.children().size(), 1u) << "not before 0.1 s";
  frames(2);
  ASSERT_EQ(level.children().size(), 2u);
  SceneObject* spark = level.child(1);
  EXPECT_EQ(spark->localPosition(), pad.localPosition());
  EXPECT_EQ(spark->localScale(), (Vec3{60, 60, 60}));
  // The spark's state lasts 0.5 s from its arrival at about 0.1 s. It is still there at 28 frames,
  // 0.56 s, and gone by 34, 0.68 s.
  frames(22);
  EXPECT_EQ(level.children().size(), 2u);
  frames(6);
  EXPECT_EQ(level.children().size(), 1u) << "gone once its state has played";
}

// Each step of a leap queues its own Land a second ahead, so a leap of about 50 steps leaves a
// trail of them that runs on for another second after the first has ended it.
TEST_F(Props, LandCallsKeepArrivingForASecondAfterALeap) {
  SceneObject& player = world.create("Player");
  player.setTag("Player");
  SceneObject& monster = world.create("Monster");
  auto& m = monster.add<game::BounceMovement>();
  m.player.reset(&player);
  m.jumpPos = {0, 3, 0};
  frames(1);
  ASSERT_TRUE(m.jump) << "the player is right at it";
  frames(9);
  EXPECT_EQ(world.pendingTimers(), 10u) << "one Land per step of the leap";
  player.setPosition({20, 0, 0});
  frames(39);
  EXPECT_TRUE(m.jump) << "the leap ignores the player";
  frames(3);
  EXPECT_FALSE(m.jump) << "the first Land, 1 s after the leap began";
  // A new leap within the next second is cut short in its own step by a pending Land.
  player.setPosition({0, 0, 0});
  // Back within reach, the monster starts to leap again, but a Land left from the first leap falls
  // due in each of these steps and clears `jump`.
  frames(3);
  EXPECT_FALSE(m.jump);
  player.setPosition({20, 0, 0});
  // 1.2 s outlasts even the Lands queued during the three steps above, and with the player far
  // away no new ones are added.
  frames(60);
  EXPECT_EQ(world.pendingTimers(), 0u);
  player.setPosition({0, 0, 0});
  frames(5);
  EXPECT_TRUE(m.jump) << "with none pending a leap lasts again";
}

}  // namespace
