#include "game/props/decor.h"

#include <cmath>

#include "engine/core/reflect.h"

namespace game {

void CloudsLimits::describe(eng::TypeBuilder<CloudsLimits>& t) {
  t.field("spawnPos", &CloudsLimits::spawnPos).field("finalPos", &CloudsLimits::finalPos);
}

void Cloud::describe(eng::TypeBuilder<Cloud>& t) {
  t.field("speed", &Cloud::speed)
      .field("spawnPos", &Cloud::spawnPos)
      .field("finalPos", &Cloud::finalPos);
}

void Cloud::onFirstFrame() {
  const eng::SceneObject* parent = object().parent();
  if (const CloudsLimits* l = eng::findOn<CloudsLimits>(parent)) {
    spawnPos = l->spawnPos;
    finalPos = l->finalPos;
  }
}

void Cloud::onStep() {
  eng::Vec3 p = object().localPosition();
  p.x += speed;
  if (p.x >= finalPos) p.x = spawnPos;
  object().setLocalPosition(p);
}

void BeeFlip::describe(eng::TypeBuilder<BeeFlip>& t) {
  t.field("prevLoc", &BeeFlip::prevLoc)
      .field("scaleFlip", &BeeFlip::scaleFlip)
      .field("startScaleX", &BeeFlip::startScaleX)
      .field("invertedScaleX", &BeeFlip::invertedScaleX);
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
    s.x = v > 0 ? invertedScaleX : startScaleX;
    o.setLocalScale(s);
  } else if (sprite) {
    sprite->flipX = v > 0;
  }
  prevLoc = here;
}

void PulsingScale::describe(eng::TypeBuilder<PulsingScale>& t) {
  t.field("pos", &PulsingScale::pos)
      .field("pos2", &PulsingScale::pos2)
      .field("speed", &PulsingScale::speed);
}

void PulsingScale::onStep() {
  const float k = eng::pingPong(world().time().clock() * speed);
  object().setLocalScale(pos + (pos2 - pos) * k);
}

void ScaleNoteAnimation::describe(eng::TypeBuilder<ScaleNoteAnimation>& t) {
  t.field("speed", &ScaleNoteAnimation::speed)
      .field("amount", &ScaleNoteAnimation::amount)
      .field("x", &ScaleNoteAnimation::x)
      .field("y", &ScaleNoteAnimation::y);
}

void ScaleNoteAnimation::onStep() {
  const float wave = std::sin(world().time().clock() * speed);
  x = amount * wave;
  y = -amount * wave;
  const eng::Vec3 s = object().localScale();
  object().setLocalScale({s.x + x, s.y + y, s.z});
}

void LineRend::describe(eng::TypeBuilder<LineRend>& t) {
  t.field("firstEnd", &LineRend::firstEnd)
      .field("secondEnd", &LineRend::secondEnd)
      .field("lineRnd", &LineRend::lineRnd);
}

void LineRend::onFrame() {
  eng::LineRenderer* line = lineRnd.get();
  if (!line) return;
  if (const eng::SceneObject* a = firstEnd.get()) line->setPosition(0, a->position());
  if (const eng::SceneObject* b = secondEnd.get()) line->setPosition(1, b->position());
}

}  // namespace game
