#pragma once
#include <box2d/box2d.h>

#include <functional>
#include <memory>
#include <string>

#include "app/session.h"
#include "engine/core/world.h"
#include "engine/physics/physics_impl.h"
#include "temp_dir.h"

namespace bench {

struct PlaySetup {
  int level = 0;          // index into the play scene's level list
  float dt = 1.0f / 120;  // frame time: a 120 Hz display
  bool stress = false;    // add the crowd of addStressCrowd() to the level
  bool saveFile = true;   // false: the game data does not write its file every frame
};

// A headless run of the play scene at one level, in a data folder of its own, driven a frame at
// a time. The player walks to and fro over the stretch right of its spawn point, so the chain,
// the camera, the push-out and the triggers all have work.
class PlayRun {
 public:
  explicit PlayRun(const PlaySetup& setup);
  ~PlayRun();
  PlayRun(const PlayRun&) = delete;
  PlayRun& operator=(const PlayRun&) = delete;

  eng::World& world() { return session_->world(); }
  // Steers, then runs one frame.
  void frame();
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // The play scene is still running with game time going (no hit, no window stopped time).
  bool playing();
  // Scene objects alive now.
  std::size_t objects() { return world().objectCount(); }

 private:
  void steer();

  TempDir data_;
  std::unique_ptr<tumbix::Session> session_;
  float spawnX_ = 0;
  float direction_ = 1;
};

// Number of levels the play scene lists.
int shippedLevelCount();

// Adds to the level that the run has just loaded, before its first frame: 200 Wobblets that
// join the chain at once, and ten of every prop template. Returns the prop templates used.
std::string addStressCrowd(eng::World& world);

// The engine's layers as Box2D's own collision filter: a category bit per layer, the layers it
// meets as the mask (for plain Box2D worlds built from the engine's).
std::function<b2Filter(const b2Fixture&)> layerFilter(const eng::Physics::Impl& physics);

}  // namespace bench
