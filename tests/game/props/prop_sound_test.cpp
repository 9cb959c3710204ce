// A prop's own sound, played from what the prop does, within hearing of the player.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/play/play_fixture.h"
#include "game/props/prop_sound.h"

using namespace eng;

namespace {

struct PropSounds : ::testing::Test {
  std::unique_ptr<World> w = fresh();
  SceneObject* player = nullptr;
  SceneObject* prop = nullptr;
  SceneObject* part = nullptr;
  AudioSource* source = nullptr;
  game::PropSound* sound = nullptr;

  static std::unique_ptr<World> fresh() {
    auto world = std::make_unique<World>();
    world->time().setFixedStep(0.02);
    return world;
  }

  // A player at x, and a prop at the origin whose part is watched by its sound.
  void make(const char* when, float playerX = 2) {
    player = &w->createDeferred("Player");
    player->setTag("Player");
    player->setPosition({playerX, 0, 0});
    prop = &w->createDeferred("Prop");
    part = &w->createDeferred("Part", prop);
    part->add<Collider>();
    source = &prop->add<AudioSource>();
    source->clip = testplay::testClip("sounds/prop.wav");
    sound = &prop->add<game::PropSound>();
    sound->when = when;
    sound->watch.reset(part);
    w->activateTree(*player);
    w->activateTree(*prop);
    frames(1);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w->frame(0.02f);
  }
  int plays() const { return source->playCount(); }
};

// The part's state or way over five stretches of a physics step or more, and the plays it
// should start.
TEST_F(PropSounds, PlayOnTheMomentTheyBelongTo) {
  auto collider = [this](bool on) {
    return [this, on] { part->find<Collider>()->setEnabled(on); };
  };
  auto activeSelf = [this](bool on) { return [this, on] { part->setActive(on); }; };
  auto moveBy = [this](float dx, float dy) {
    return [this, dx, dy] {
      const Vec3 p = part->localPosition();
      part->setLocalPosition({p.x + dx, p.y + dy, p.z});
    };
  };
  struct Case {
    const char* when;
    std::vector<std::function<void()>> stretches;
    int plays;
  } cases[] = {
      {"on", {collider(false), collider(true), collider(true), collider(false), collider(true)}, 2},
      {"on", {activeSelf(false), activeSelf(true)}, 1},
      {"off", {collider(false), collider(true), collider(false)}, 2},
      // Across and back twice, then up and down: each turn back is one play.
      {"turn",
       {moveBy(1, 0), moveBy(1, 0), moveBy(-1, 0), moveBy(1, 0), moveBy(0, 1), moveBy(0, -1)},
       3},
      // A standstill between two moves the same way is no turn.
      {"turn", {moveBy(1, 0), moveBy(0, 0), moveBy(1, 0)}, 0},
      {"rise", {moveBy(0, 1), moveBy(0, 1), moveBy(0, -1), moveBy(0, 1), moveBy(1, 0)}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    w = fresh();  // a new world for each case
    make(c.when);
    for (const auto& step : c.stretches) {
      step();
      frames(2);
    }
    EXPECT_EQ(plays(), c.plays);
  }
}

TEST_F(PropSounds, StayQuietOutOfHearing) {
  make("on", 20);
  part->find<Collider>()->setEnabled(false);
  frames(2);
  part->find<Collider>()->setEnabled(true);
  frames(2);
  EXPECT_EQ(plays(), 0) << "20 world units away";
  player->setPosition({11, -11, 0});
  part->find<Collider>()->setEnabled(false);
  frames(2);
  part->find<Collider>()->setEnabled(true);
  frames(2);
  EXPECT_EQ(plays(), 1) << "within 12 both ways";
}

// A touch is heard wherever the zone's centre is (the kill zone under a level is as wide as it),
// and only the player's touch counts.
TEST_F(PropSounds, TouchPlaysForThePlayerOnly) {
  make("touch", 500);
  SceneObject& other = w->createDeferred("Other");
  auto& otherBox = other.add<Collider>();
  w->activateTree(other);
  sound->onTriggerEnter(otherBox);
  EXPECT_EQ(plays(), 0);
  auto& playerBox = player->add<Collider>();
  sound->onTriggerEnter(playerBox);
  EXPECT_EQ(plays(), 1);
}

TEST_F(PropSounds, ANearLoopFollowsThePlayerAndTheGameClock) {
  make("near", 30);
  EXPECT_FALSE(source->isPlaying());
  player->setPosition({3, 0, 0});
  frames(1);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(source->loop);
  w->time().setTimeScale(0);
  frames(1);
  EXPECT_TRUE(source->isPaused()) << "still while the game is paused";
  w->time().setTimeScale(1);
  frames(1);
  EXPECT_TRUE(source->isPlaying());
  player->setPosition({30, 0, 0});
  frames(1);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(plays(), 1) << "the loop resumes where it was instead of starting over";
}

}  // namespace
