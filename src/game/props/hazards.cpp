/*
 * Drives traps and moving props with three kinds of timing: delayed calls that change flags read
 * by a later frame, endless routines that switch objects on and off, and physics steps that ease
 * positions. The steam pipe joins two of them, its routine choosing a height that onStep eases
 * toward. Empty scene references are skipped, so a partly wired prop still runs.
 */
#include "game/props/hazards.h"

#include "engine/physics/collider.h"
#include "game/common/visual.h"
#include "game/props/bounce_movement.h"
#include "game/props/spark.h"

namespace game {

void Snake::onFirstFrame() { spawnPart = true; }

void Snake::onFrame() {
  eng::SceneObject& self = object();
  if (auto* rest = self.child(0)) rest->setActive(!snakeBite);
  if (auto* bite = self.child(1)) bite->setActive(snakeBite);
  if (!spawnPart) return;
  // The poses were set above, so the bite shows from the next frame and ends once SnakeBite clears
  // the flag.
  snakeBite = true;
  if (venomTemplate)
    if (eng::SceneObject* venom = world().instantiate(*venomTemplate)) {
      venom->setParent(&self, true);
      // Local values are relative to the parent, so they are set after the snake becomes it.
      venom->setLocalScale({1, 1, 1});
      venom->setLocalPosition({-2.7f, 74.2f, 0});
      part.reset(venom->findInChildren<eng::ParticleSystem>());
    }
  // SpawnVenom raises spawnPart again, which keeps the cycle going.
  invoke(&Snake::SpawnVenom, 2.0f);
  spawnPart = false;
  invoke(&Snake::SnakeBite, 0.5f);
}

eng::Routine Electricity::Electr() {
  for (;;) {
    // Read once per cycle, so changing inv midway takes effect from the next cycle.
    const bool offFirst = inv;
    if (auto* s = shock.get()) s->setActive(!offFirst);
    co_await eng::wait(2.0f);
    if (auto* s = shock.get()) s->setActive(offFirst);
    co_await eng::wait(2.0f);
  }
}

// A cycle lasts 0.6 s plus twice the delay, so 2.6 s for a delay of 1. The particles stop 0.3 s
// after the jet object goes off and start 0.3 s before it comes back.
eng::Routine SteamPipe::runSteam() {
  for (;;) {
    steamIdlePos = steamIdlePos1;
    if (auto* a = steamAnim.get()) a->setActive(false);
    co_await eng::wait(0.3f);
    if (auto* p = steam1.get()) p->stop();
    if (auto* p = steam2.get()) p->stop();
    co_await eng::wait(delay);
    if (auto* p = steam1.get()) p->play();
    if (auto* p = steam2.get()) p->play();
    co_await eng::wait(0.3f);
    steamIdlePos = steamIdlePos2;
    if (auto* a = steamAnim.get()) a->setActive(true);
    co_await eng::wait(delay);
  }
}

void SteamPipe::onStep() {
  eng::SceneObject* idle = steamIdle.get();
  if (!idle) return;
  eng::Vec3 p = idle->localPosition();
  p.y = eng::approach(p.y, steamIdlePos.y, world().time().deltaTime(), 10);
  idle->setLocalPosition(p);
}

static void setGear(const eng::Ref<eng::SceneObject>& gear, float rpm) {
  if (auto* g = gear.get())
    if (auto* r = g->find<Rot>()) r->rotationsPerMinute = rpm;
}

void Press::onStep() {
  eng::SceneObject& self = object();
  eng::Collider* box = self.find<eng::Collider>();
  const float dt = world().time().deltaTime();
  eng::Vec3 p = self.localPosition();
  if (down) {
    if (box) box->setEnabled(true);
    setGear(gear1, gear1speedDown);
    setGear(gear2, gear2speedDown);
    p.y = eng::approach(p.y, posDown, dt, speedDown);
  } else {
    if (box) box->setEnabled(false);
    setGear(gear1, gear1speedUp);
    setGear(gear2, gear2speedUp);
    p.y = eng::approach(p.y, posUp, dt, speedUp);
  }
  self.setLocalPosition(p);
  // Turns 2 units short of each end, so the press need not reach it: between 0 and 100 it reverses
  // at 98 and at 2.
  if (p.y >= posUp - 2) down = true;
  if (p.y <= posDown + 2) down = false;
}

void DroneEye::onStep() {
  eng::SceneObject& self = object();
  const float step = speed * world().time().deltaTime();
  if (eng::SceneObject* t = target.get()) {
    self.setPosition(eng::moveTowards(self.position(), t->position(), step));
  } else {
    // Only looks the player up; movement starts on the next step.
    target.reset(world().findWithTag("Player"));
  }
  // The move is in world space but the limit is local, so the pupil stays around its parent's
  // origin. A lockPoint of 3 keeps x and y within -3 to 3.
  eng::Vec3 l = self.localPosition();
  if (l.x < -lockPoint) l.x = -lockPoint;
  if (l.x > lockPoint) l.x = lockPoint;
  if (l.y < -lockPoint) l.y = -lockPoint;
  if (l.y > lockPoint) l.y = lockPoint;
  self.setLocalPosition(l);
}

void DroneAnim::onStep() {
  if (eng::SceneObject* o = obj.get()) {
    const eng::Vec3 l = o->localPosition();
    object().setLocalPosition({-l.x, l.y, l.z});
  }
}

// Checked once, so an image added later is not picked up.
void SpringAnim::onFirstFrame() { hasImage_ = visual::has(object()); }

void SpringAnim::onFrame() {
  if (press) {
    if (hasImage_) visual::setSprite(object(), springPressed);
    invoke(&SpringAnim::Idle, 0.1f);
  } else if (hasImage_) {
    visual::setSprite(object(), springIdle);
  }
}

void Teleport::SparkInst() { placeSpark(world(), spark, object()); }

}  // namespace game
