#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"

namespace eng {

class Collider;

// Simple particle emitter in world space. With `collides`, particles that touch a solid
// (non-trigger) collider of another object are removed and the components on this object get
// onParticleHit with the object hit, once per particle. Randomness is the world's generator.
class ParticleSystem final : public Component {
 public:
  static constexpr const char* kTypeName = "ParticleSystem";
  static constexpr bool kReusable = true;
  static void describe(TypeBuilder<ParticleSystem>& t);

  bool playOnCreate = true;
  bool loop = true;
  float duration = 1;       // seconds of emission per cycle
  float emissionRate = 10;  // particles per second
  int burst = 0;            // particles emitted at once in the first step after play starts
  int maxParticles = 200;
  float lifetime = 1;
  float startSpeed = 1;
  float direction = 90;  // degrees, world; 90 is up
  float spread = 30;     // degrees either side
  Vec2 gravity{0, 0};
  float startSize = 0.2f;
  float endSize = 0.2f;
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};
  SpriteRef sprite;
  int sortOrder = 0;
  bool collides = false;

  void play();
  void stop();  // stops emitting; live particles finish
  void clear();
  bool isPlaying() const { return playing_; }
  void emit(int count);

  struct Particle {
    Vec2 pos, vel;
    float age, life;
  };
  const std::vector<Particle>& particles() const { return particles_; }
  // Size (world units) and colour of a particle at its age: start to end over its life.
  float sizeOf(const Particle& p) const;
  Color colorOf(const Particle& p) const;

  // Advances emission, motion, ageing and (with `collides`) hits by dt seconds; onFrame does
  // this with the frame's time step.
  void simulate(float dt);

  void onCreate() override;
  void onFrame() override;
  void reserveRoom() override;

 private:
  void spawn();
  void collide();
  std::vector<Particle> particles_;
  std::vector<Ref<SceneObject>> hits_;  // scratch: objects hit this step, one per particle
  std::vector<Collider*> found_;        // scratch: one particle's query
  bool playing_ = false;
  float elapsed_ = 0, emitDebt_ = 0;
};

// Registers the ParticleSystem type.
void registerParticleTypes();

}  // namespace eng
