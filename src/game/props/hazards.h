#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite.h"

namespace game {

// Alternates its rest pose (child 0) and bite pose (child 1) and spits a venom copy every 2 s.
class Snake final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "Snake";
  static void describe(eng::TypeBuilder<Snake>& t);
  eng::TemplateRef venomTemplate;
  eng::Ref<eng::ParticleSystem> part;
  bool spawnPart = false;
  bool snakeBite = false;
  void onFirstFrame() override;
  void onFrame() override;
  void SpawnVenom() { spawnPart = true; }
  void SnakeBite() { snakeBite = false; }
};

// Switches its shock object on and off every 2 s (off first with inv).
class Electricity final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "Electricity";
  static void describe(eng::TypeBuilder<Electricity>& t);
  eng::Ref<eng::SceneObject> shock;
  bool inv = false;
  void onFirstFrame() override { startRoutine(Electr()); }
  eng::Routine Electr();
};

// Cycles a steam jet: particles, the jet object and the idle puff's height.
class SteamPipe final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "SteamPipe";
  static void describe(eng::TypeBuilder<SteamPipe>& t);
  eng::Ref<eng::SceneObject> steamIdle;
  eng::Ref<eng::SceneObject> steamAnim;
  eng::Ref<eng::ParticleSystem> steam1, steam2;
  float delay = 1;
  eng::Vec3 steamIdlePos1, steamIdlePos2, steamIdlePos;
  void onFirstFrame() override { startRoutine(runSteam()); }
  void onStep() override;
  eng::Routine runSteam();
};

// A stamping press: its collider is on only on the way down; two gears turn with it.
class Press final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "Press";
  static void describe(eng::TypeBuilder<Press>& t);
  float posUp = 0, posDown = 0, speedUp = 1, speedDown = 1;
  bool down = false;
  eng::Ref<eng::SceneObject> gear1, gear2;
  float gear1speedUp = 0, gear1speedDown = 0, gear2speedUp = 0, gear2speedDown = 0;
  void onStep() override;
};

// The pupil of a drone's eye: moves toward the player, held inside a square.
class DroneEye final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "DroneEye";
  static void describe(eng::TypeBuilder<DroneEye>& t);
  float speed = 1;
  eng::Ref<eng::SceneObject> target;
  float lockPoint = 0;
  void onStep() override;
};

// Mirrors another part's local x.
class DroneAnim final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "DroneAnim";
  static void describe(eng::TypeBuilder<DroneAnim>& t);
  eng::Ref<eng::SceneObject> obj;
  void onStep() override;
};

// Shows the pressed look for 0.1 s after the player's contact.
class SpringAnim final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "SpringAnim";
  static void describe(eng::TypeBuilder<SpringAnim>& t);
  eng::SpriteRef springIdle, springPressed;
  bool press = false;
  eng::Ref<eng::ParticleSystem> part1, part2;
  void onFirstFrame() override;
  void onFrame() override;
  void Idle() { press = false; }

 private:
  bool hasImage_ = false;
};

// A teleport pad: armed flag, destination pad and the spark left behind.
class Teleport final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "Teleport";
  static void describe(eng::TypeBuilder<Teleport>& t);
  eng::Ref<eng::SceneObject> tp2;
  bool active = true;
  eng::TemplateRef spark;
  void onEnable() override { active = true; }
  void Spark() { invoke(&Teleport::SparkInst, 0.1f); }
  void SparkInst();
};

}  // namespace game
