#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics.h"

namespace eng {

void ParticleSystem::reserveRoom() {
  // Room for every particle and for what they hit, so a running system does not allocate.
  particles_.reserve(static_cast<std::size_t>(std::max(maxParticles, 0)));
  hits_.reserve(particles_.capacity());
  found_.reserve(16);
}

void ParticleSystem::onCreate() {
  reserveRoom();
  if (playOnCreate) play();
}

void ParticleSystem::play() {
  if (playing_) return;
  playing_ = true;
  elapsed_ = 0;
  // The burst leaves with the next step, from wherever the system has been placed by then.
  emitDebt_ = static_cast<float>(std::max(burst, 0));
}

void ParticleSystem::stop() { playing_ = false; }

void ParticleSystem::clear() { particles_.clear(); }

void ParticleSystem::emit(int count) {
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) spawn();
}

void ParticleSystem::spawn() {
  const float angle = (direction + world().random().range(-spread, spread)) * kDegToRad;
  const Vec3 at = object().position();
  particles_.push_back(
      {{at.x, at.y}, {std::cos(angle) * startSpeed, std::sin(angle) * startSpeed}, 0, lifetime});
}

float ParticleSystem::sizeOf(const Particle& p) const {
  return lerp(startSize, endSize, p.life > 0 ? p.age / p.life : 1);
}

Color ParticleSystem::colorOf(const Particle& p) const {
  const float t = clamp01(p.life > 0 ? p.age / p.life : 1);
  return {lerp(startColor.r, endColor.r, t), lerp(startColor.g, endColor.g, t),
          lerp(startColor.b, endColor.b, t), lerp(startColor.a, endColor.a, t)};
}

void ParticleSystem::onFrame() { simulate(world().time().deltaTime()); }

void ParticleSystem::simulate(float dt) {
  if (!(dt > 0)) return;  // a stopped clock freezes the particles
  for (Particle& p : particles_) {
    p.age += dt;
    p.vel = p.vel + gravity * dt;
    p.pos = p.pos + p.vel * dt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.life; }),
                   particles_.end());

  if (playing_) {
    // A one-shot emits only for the part of this step that lies inside its duration.
    const float span = loop ? dt : std::min(dt, std::max(duration - elapsed_, 0.0f));
    elapsed_ += dt;
    if (loop && duration > 0) elapsed_ = std::fmod(elapsed_, duration);
    emitDebt_ += emissionRate * span;
    // The tolerance keeps float sums such as 60 x (10 / 60) from falling one particle short.
    const int n = static_cast<int>(std::floor(emitDebt_ + 1e-4f));
    emitDebt_ = std::max(emitDebt_ - static_cast<float>(n), 0.0f);
    emit(n);
    if (!loop && elapsed_ >= duration && particles_.empty()) playing_ = false;
  }
  if (collides) collide();
}

void ParticleSystem::collide() {
  const Physics* physics = Physics::of(world());
  if (!physics || particles_.empty()) return;
  hits_.clear();
  SceneObject* self = &object();
  // Nothing moves during the sweep: every particle's query shares one look at the scene.
  const Physics::QueryBatch queries = physics->queryBatch();
  for (Particle& p : particles_) {
    const float s = std::max(sizeOf(p), 1e-3f);
    queries.overlapBox(p.pos, {s, s}, found_);
    for (Collider* c : found_) {
      if (c->trigger || !c->isActiveAndEnabled() || &c->object() == self) continue;
      hits_.emplace_back(&c->object());
      p.age = p.life;  // removed below
      break;
    }
  }
  if (hits_.empty()) return;
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.life; }),
                   particles_.end());
  // Delivered after the sweep: a hook may destroy objects, clear this system or stop it.
  for (std::size_t h = 0; h < hits_.size(); ++h) {
    const Ref<SceneObject> hit = hits_[h];
    for (std::size_t i = 0; i < self->components().size(); ++i) {
      SceneObject* target = hit.get();
      if (!target || target->destroyed() || self->destroyed()) break;
      Component* c = self->components()[i].get();
      if ((c->type().hooks & kHookParticleHit) && c->isActiveAndEnabled())
        c->onParticleHit(*target);
    }
  }
}

void registerParticleTypes() { types().add<ParticleSystem>(); }

}  // namespace eng
