/*
 * Runs particle systems inside a World and checks emission, motion, ageing, playback control,
 * seeding and collisions. The Particles fixture supplies the world, an emitter object and a helper
 * that returns a stopped, empty system, which a test sets up and then starts with play(). Hits
 * extends it with physics, box colliders and components that record what was hit. Time advances
 * through World::frame, so expected values follow from the number of frames times dt.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

using namespace eng;

namespace {

// Notes the name of every object a particle of its object's system hits.
class HitRecorder : public Component {
 public:
  static constexpr const char* kTypeName = "ParticleTestHits";
  std::vector<std::string> hits;
  void onParticleHit(SceneObject& o) override { hits.push_back(o.name()); }
};

struct Particles : ::testing::Test {
  World world;
  SceneObject& emitter = world.create("Emitter");

  // A system that does not start by itself, so each test sets it up first.
  ParticleSystem& make(SceneObject& o) {
    auto& ps = o.add<ParticleSystem>();
    ps.stop();
    ps.clear();
    // Longer than any row of the emission table runs, so there the particles alive equal the
    // particles emitted.
    ps.lifetime = 5;
    ps.emissionRate = 0;
    return ps;
  }
  void frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) world.frame(dt);
  }
};

TEST_F(Particles, EmissionFollowsRateBurstDurationAndCap) {
  // Expected counts follow from rate times emitting time. "burst then rate" gives 5 + 10 * 0.1 =
  // 6. "one-shot cut inside a frame" may emit for just 0.25 s of its 1/3 s frame: 10 * 0.25 = 2.5,
  // so 2 whole particles. "one-shot stops" runs for 2 s but emits during the first one, giving 10,
  // and "cap" would reach 100 without its limit of 4.
  struct Case {
    const char* name;
    bool loop;
    float rate, duration;
    int burst, max, frames;
    float dt;
    std::size_t alive;
  } cases[] = {
      {"rate", true, 10, 1, 0, 200, 10, 0.1f, 10},
      {"rate at 60 fps", true, 10, 1, 0, 200, 60, 1.0f / 60, 10},
      {"burst then rate", true, 10, 1, 5, 200, 1, 0.1f, 6},
      {"one-shot stops after its duration", false, 10, 1, 0, 200, 120, 1.0f / 60, 10},
      {"one-shot cut inside a frame", false, 10, 0.25f, 0, 200, 1, 1.0f / 3, 2},
      {"cap", true, 100, 1, 0, 4, 10, 0.1f, 4},
  };
  for (const Case& c : cases) {
    SceneObject& o = world.create(c.name);
    ParticleSystem& ps = make(o);
    ps.loop = c.loop;
    ps.emissionRate = c.rate;
    ps.duration = c.duration;
    ps.burst = c.burst;
    ps.maxParticles = c.max;
    ps.play();
    frames(c.frames, c.dt);
    EXPECT_EQ(ps.particles().size(), c.alive) << c.name;
    // The world is shared by the rows, so the object is destroyed before the next one starts.
    world.destroy(o);
  }
}

TEST_F(Particles, ParticlesLiveTheirLifetimeAndMoveUnderGravity) {
  emitter.setPosition({3, 4, 0});
  ParticleSystem& ps = make(emitter);
  ps.loop = false;
  ps.burst = 1;
  ps.lifetime = 0.5f;
  ps.duration = 0.1f;
  ps.startSpeed = 2;
  ps.direction = 0;
  // With no spread the particle leaves exactly along +x, which makes its path computable by hand.
  ps.spread = 0;
  ps.gravity = {0, -10};
  ps.startSize = 1;
  ps.endSize = 3;
  ps.startColor = {1, 0, 0, 1};
  ps.endColor = {0, 0, 1, 0};
  ps.play();
  EXPECT_TRUE(ps.isPlaying());
  frames(1);  // emitted at the emitter, not moved yet
  ASSERT_EQ(ps.particles().size(), 1u);
  EXPECT_NEAR(ps.particles()[0].pos.x, 3, 1e-6f);
  EXPECT_NEAR(ps.particles()[0].pos.y, 4, 1e-6f);
  // One step of 0.1 s: vel.y becomes -10 * 0.1 = -1, and pos.y then uses that new velocity, 4 - 1
  // * 0.1 = 3.9. Moving first would have left it at 4.
  frames(1);  // velocity first, then position
  const auto p = ps.particles()[0];
  EXPECT_NEAR(p.vel.x, 2, 1e-5f);
  EXPECT_NEAR(p.vel.y, -1, 1e-5f);
  EXPECT_NEAR(p.pos.x, 3.2f, 1e-5f);
  EXPECT_NEAR(p.pos.y, 3.9f, 1e-5f);
  // 0.3 / 0.5 is 0.6 of the life, so the size is 1 + (3 - 1) * 0.6 = 2.2 and blue has risen from 0
  // to 0.6.
  frames(2);  // age 0.3 of 0.5
  EXPECT_NEAR(ps.sizeOf(ps.particles()[0]), 2.2f, 1e-4f);
  EXPECT_NEAR(ps.colorOf(ps.particles()[0]).b, 0.6f, 1e-4f);
  frames(1);
  EXPECT_EQ(ps.particles().size(), 1u);
  frames(1);  // age 0.5: gone
  EXPECT_TRUE(ps.particles().empty());
  EXPECT_FALSE(ps.isPlaying()) << "a finished one-shot stops playing";
}

TEST_F(Particles, StopPlayClearAndPause) {
  ParticleSystem& ps = make(emitter);
  ps.emissionRate = 10;
  ps.burst = 3;
  ps.play();
  ps.play();  // already playing: no second burst
  frames(1);
  // 3 from the burst plus 10 * 0.1 = 1 from the rate. A second burst would have made it 7.
  EXPECT_EQ(ps.particles().size(), 4u);
  ps.stop();
  frames(5);
  EXPECT_EQ(ps.particles().size(), 4u) << "stopped: no emission, live particles stay";
  ps.play();
  frames(1);
  // The 4 that stayed alive, 3 from a new burst and 1 from the rate.
  EXPECT_EQ(ps.particles().size(), 8u) << "playing again bursts again";
  world.time().setTimeScale(0);
  frames(10);
  EXPECT_EQ(ps.particles().size(), 8u) << "frozen while the clock stands still";
  ps.clear();
  EXPECT_TRUE(ps.particles().empty());
  // emit adds its particles at once, without a frame, even though the time scale is still 0.
  ps.emit(2);
  EXPECT_EQ(ps.particles().size(), 2u);
}

// Runs one system in a world of its own for 0.5 s and returns its particles. The generator is
// reseeded before the system exists, so its draws depend on the seed alone. The lifetime of 10 s
// keeps particles from expiring, and the system starts without a call to play().
std::vector<ParticleSystem::Particle> run(std::uint64_t seed) {
  World w;
  w.random().reseed(seed);
  auto& ps = w.create("E").add<ParticleSystem>();
  ps.burst = 20;
  ps.emissionRate = 30;
  ps.startSpeed = 5;
  ps.direction = 90;
  ps.spread = 45;
  ps.lifetime = 10;
  for (int i = 0; i < 10; ++i) w.frame(0.05f);
  return ps.particles();
}

TEST_F(Particles, DirectionsComeFromTheSeededGenerator) {
  const auto a = run(42), b = run(42), c = run(43);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_EQ(a.size(), c.size());
  // It is enough for one velocity to differ between the seeds. The final check also fails if no
  // particles were emitted, since the loop would then prove nothing.
  bool differs = false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].pos, b[i].pos);
    EXPECT_EQ(a[i].vel, b[i].vel);
    differs = differs || !(a[i].vel == c[i].vel);
    const float angle = std::atan2(a[i].vel.y, a[i].vel.x) / kDegToRad;
    // A spread of 45 reaches to either side of the direction, so 90 allows 45 to 135 degrees. The
    // small margin absorbs float rounding.
    EXPECT_GE(angle, 45 - 1e-3f);
    EXPECT_LE(angle, 135 + 1e-3f);
    EXPECT_NEAR(a[i].vel.length(), 5, 1e-4f);
  }
  EXPECT_TRUE(differs) << "another seed, other directions";
}

// Adds physics to the particle fixture. The base class is built first, so world and emitter exist
// when these members use them. The recorder on the bystander shows whether a hit is reported to
// the wrong object.
struct Hits : Particles {
  Physics& physics = Physics::install(world);
  HitRecorder& own = emitter.add<HitRecorder>();
  HitRecorder& other = world.create("Bystander").add<HitRecorder>();

  SceneObject& box(const char* name, Vec3 at, Vec2 size, bool trigger) {
    SceneObject& o = world.create(name);
    o.setPosition(at);
    auto& c = o.add<Collider>();
    c.size = size;
    c.trigger = trigger;
    return o;
  }
};

TEST_F(Hits, ParticlesHittingASolidColliderAreRemovedAndReported) {
  box("Gate", {0, 1, 0}, {4, 0.5f}, true);  // a trigger: passed through
  // Its lower face is at y 2.75. A particle 10 degrees off vertical drifts about half a unit by
  // then, well within the wall's half width of 2, so none can slip past the side.
  box("Wall", {0, 3, 0}, {4, 0.5f}, false);
  emitter.add<Collider>().size = {1, 1};  // the system's own collider is ignored
  ParticleSystem& ps = make(emitter);
  ps.collides = true;
  ps.burst = 3;
  ps.startSpeed = 10;
  ps.direction = 90;
  ps.spread = 10;
  ps.startSize = 0.1f;
  ps.endSize = 0.1f;
  ps.play();
  frames(30, 0.02f);  // 0.6 s at 10 units/s: well past the wall
  EXPECT_EQ(own.hits, (std::vector<std::string>{"Wall", "Wall", "Wall"})) << "once per particle";
  EXPECT_TRUE(other.hits.empty()) << "only the system's own object hears of hits";
  EXPECT_TRUE(ps.particles().empty());
}

TEST_F(Hits, WithoutCollidesParticlesPassThrough) {
  box("Wall", {0, 1, 0}, {4, 0.5f}, false);
  ParticleSystem& ps = make(emitter);
  ps.burst = 2;
  ps.startSpeed = 10;
  ps.spread = 0;
  ps.play();
  // collides is left at its default, and so is the direction. Emission uses up the first frame
  // without moving, so nine moves of 0.2 bring a particle to y 1.8, past the wall's top at 1.25.
  frames(10, 0.02f);
  EXPECT_TRUE(own.hits.empty());
  ASSERT_EQ(ps.particles().size(), 2u);
  EXPECT_GT(ps.particles()[0].pos.y, 1.5f);
}

// Destroys the object a particle hit from inside the hit callback, while the particle system is
// still at work on its frame.
class Remover : public Component {
 public:
  static constexpr const char* kTypeName = "ParticleTestRemover";
  void onParticleHit(SceneObject& o) override { world().destroy(o); }
};

TEST_F(Hits, AHookMayDestroyTheObjectItWasToldAbout) {
  emitter.add<Remover>();
  SceneObject& target = box("Target", {0, 1, 0}, {4, 0.5f}, false);
  Ref<SceneObject> handle(&target);
  ParticleSystem& ps = make(emitter);
  ps.collides = true;
  // Five particles with no spread share one path and reach the target together, so the object may
  // be destroyed while others are still to be handled.
  ps.burst = 5;
  ps.startSpeed = 10;
  ps.spread = 0;
  ps.play();
  frames(10, 0.02f);
  // The handle tests false once its object is gone. The number of recorded hits is left open;
  // there just has to be one.
  EXPECT_FALSE(handle);
  EXPECT_FALSE(own.hits.empty());
}

}  // namespace
