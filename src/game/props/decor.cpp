/*
 * Small visual movers, each rewriting its own object's transform, sprite or line as the game runs.
 * They share no state with each other. Where one needs something from the scene, such as wrap
 * limits or a starting scale, its first frame reads it and the later updates rely on it.
 */
#include "game/props/decor.h"

#include "engine/core/world.h"

#include <cmath>

namespace game {

void Cloud::onFirstFrame() {
  const eng::SceneObject* parent = object().parent();
  // A cloud whose parent has no limits keeps its own authored ones.
  if (const CloudsLimits* l = eng::findOn<CloudsLimits>(parent)) {
    spawnPos = l->spawnPos;
    finalPos = l->finalPos;
  }
}

void Cloud::onStep() {
  eng::Vec3 p = object().localPosition();
  p.x += speed;
  // The overshoot is dropped: with limits -10 and 10, a cloud reaching 10.3 restarts at exactly
  // -10.
  if (p.x >= finalPos) p.x = spawnPos;
  object().setLocalPosition(p);
}

void BeeFlip::onFirstFrame() {
  startScaleX = object().localScale().x;
  invertedScaleX = -startScaleX;
  prevLoc = {0, 0, 0};
}

void BeeFlip::onStep() {
  eng::SceneObject& o = object();
  const eng::Vec3 here = o.position();
  const float v = (here.x - prevLoc.x) / world().time().deltaTime();
  eng::SpriteRenderer* sprite = o.find<eng::SpriteRenderer>();
  eng::Vec3 s = o.localScale();
  if (scaleFlip) {
    // Standing still counts as not moving right, so v == 0 restores the starting scale.
    s.x = v > 0 ? invertedScaleX : startScaleX;
    o.setLocalScale(s);
  } else if (sprite) {
    sprite->flipX = v > 0;
  }
  prevLoc = here;
}

void PulsingScale::onStep() {
  const float k = eng::pingPong(world().time().clock() * speed);
  object().setLocalScale(pos + (pos2 - pos) * k);
}

void ScaleNoteAnimation::onStep() {
  const float wave = std::sin(world().time().clock() * speed);
  x = amount * wave;
  y = -amount * wave;
  // The wave is added to the current scale, not to a stored base, so each step builds on the last.
  const eng::Vec3 s = object().localScale();
  object().setLocalScale({s.x + x, s.y + y, s.z});
}

void LineRend::onFrame() {
  eng::LineRenderer* line = lineRnd.get();
  if (!line) return;
  if (const eng::SceneObject* a = firstEnd.get()) line->setPosition(0, a->position());
  if (const eng::SceneObject* b = secondEnd.get()) line->setPosition(1, b->position());
}

}  // namespace game
