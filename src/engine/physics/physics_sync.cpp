// The engine's records of colliders and bodies, and how Box2D is brought up to date with the
// scene before every query and step.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_impl.h"

namespace eng {

namespace {

float radians(float degrees) { return degrees * kDegToRad; }

void warnOnce(bool& warned, const std::string& text) {
  if (warned) return;
  warned = true;
  log::error(text);
}

template <class Rec>
void eraseRec(std::vector<Rec*>& list, const Rec& r) {
  list.erase(std::find(list.begin(), list.end(), &r));
}

void dropPairsOf(std::vector<ContactPair>& pairs, const ColliderRec* r) {
  pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                             [r](const ContactPair& p) { return p.a == r || p.b == r; }),
              pairs.end());
}

}  // namespace

Physics::Impl::Impl() : world(std::make_unique<b2World>(b2Vec2(0, -9.81f))) {
  world->SetContactFilter(&filter);
  // Objects moved by code never wake a sleeping body, so nothing sleeps.
  world->SetAllowSleeping(false);
  std::fill(std::begin(meet), std::end(meet), ~0u);
}

Physics::Impl::~Impl() {
  // Components that outlive the system must not reach back into it.
  for (auto* r : colliders) r->collider->physicsId = {};
  for (auto* r : bodies) r->component->physicsId = {};
}

void Physics::Impl::addCollider(Collider& c) {
  auto [r, id] = colliderSlots.take();
  r->owner = this;
  r->collider = &c;
  r->order = ++nextOrder;
  c.physicsId = id;
  colliders.push_back(r);
  structureChanged = true;
}

void Physics::Impl::removeCollider(ColliderRec& r) {
  structureChanged = true;
  dropFixture(r);
  dropProxy(r);
  if (r.ownBody) world->DestroyBody(r.ownBody);
  dropPairsOf(triggerPairs, &r);
  dropPairsOf(solidPairs, &r);
  inPlay.erase(std::remove(inPlay.begin(), inPlay.end(), &r), inPlay.end());
  candidatePairs.erase(
      std::remove_if(candidatePairs.begin(), candidatePairs.end(),
                     [&r](const Candidate& c) { return c.pair.a == &r || c.pair.b == &r; }),
      candidatePairs.end());
  const PhysicsId id = r.collider->physicsId;
  r.collider->physicsId = {};
  eraseRec(colliders, r);
  colliderSlots.release(id);
}

void Physics::Impl::addBody(Body& b) {
  auto [r, id] = bodySlots.take();
  r->owner = this;
  r->component = &b;
  b.physicsId = id;
  bodies.push_back(r);
  structureChanged = true;
}

void Physics::Impl::removeBody(BodyRec& r) {
  structureChanged = true;
  if (r.body) {
    // Box2D frees the fixtures with the body; their colliders go back to static bodies.
    for (auto& c : colliders)
      if (c->body == &r) {
        c->fixture = nullptr;
        c->body = nullptr;
        ++c->version;
      }
    world->DestroyBody(r.body);
  }
  const PhysicsId id = r.component->physicsId;
  r.component->physicsId = {};
  eraseRec(bodies, r);
  bodySlots.release(id);
}

void Physics::Impl::dropFixture(ColliderRec& r) {
  if (!r.fixture) return;
  structureChanged = true;
  r.fixture->GetBody()->DestroyFixture(r.fixture);
  r.fixture = nullptr;
  ++r.version;
  if (r.body) r.body->massDirty = true;
  r.body = nullptr;
}

namespace {

b2BodyType typeOf(const Body& b) { return b.kinematic ? b2_kinematicBody : b2_dynamicBody; }

}  // namespace

void Physics::Impl::syncBody(BodyRec& r, float stepDt) {
  Body& b = *r.component;
  SceneObject& o = b.object();
  r.syncedKinematic = b.kinematic;
  r.syncedFreeze = b.freezeRotation;
  r.syncedGravityScale = b.gravityScale;
  if (!b.isActiveAndEnabled()) {
    if (r.body && r.body->IsEnabled()) r.body->SetEnabled(false);
    return;
  }
  if (stepDt > 0 && b.kinematic && r.body && r.ownVelocity != b2Vec2_zero) {
    const Vec3 p = o.position();
    o.setPosition({p.x + r.ownVelocity.x * stepDt, p.y + r.ownVelocity.y * stepDt, p.z});
  }
  Pose now = poseOf(o);
  r.poseFinite = finite(now);
  if (!r.poseFinite) {
    warnOnce(r.warned, "physics: " + o.path() + " has a non-finite transform; its body waits");
    return;
  }
  if (!r.body) {
    b2BodyDef d;
    d.type = typeOf(b);
    d.position = now.p;
    d.angle = radians(now.degrees);
    d.fixedRotation = b.freezeRotation;
    d.gravityScale = b.gravityScale;
    d.userData.pointer = reinterpret_cast<std::uintptr_t>(&r);
    if (r.velocitySet) (b.kinematic ? r.ownVelocity : d.linearVelocity) = r.velocity;
    r.body = world->CreateBody(&d);
    structureChanged = true;  // its colliders come into play
    r.synced = r.stepStart = now;
    r.poseAt = scene ? scene->transformClock() : 0;
    r.massDirty = true;
    return;
  }
  if (!r.body->IsEnabled()) {
    // Back where its object is now, with no motion made up for the time it was away.
    r.body->SetEnabled(true);
    r.body->SetTransform(now.p, radians(now.degrees));
    r.synced = r.stepStart = now;
    r.poseAt = scene ? scene->transformClock() : 0;
    r.displaced = false;
  }
  if (r.body->GetType() != typeOf(b)) {
    // Box2D drops the body's contacts here; solid contacts come back in the next step and
    // triggers are tracked by the engine, so neither reports a false exit or enter.
    r.body->SetType(typeOf(b));
    // SetType leaves the new contacts to the end of the next step, a step without them; a
    // transform set in place makes that step find them first.
    r.body->SetTransform(r.body->GetPosition(), r.body->GetAngle());
    r.massDirty = true;
    if (b.kinematic)
      r.stepStart = r.synced;
    else
      r.ownVelocity = b2Vec2_zero;
  }
  if (r.body->IsFixedRotation() != b.freezeRotation) {
    r.body->SetFixedRotation(b.freezeRotation);
    r.massDirty = true;
  }
  if (r.body->GetGravityScale() != b.gravityScale) r.body->SetGravityScale(b.gravityScale);

  if (!b.kinematic) {
    // Code that moved a dynamic body's object moves the body; its velocity stays.
    if (!(now == r.synced)) r.body->SetTransform(now.p, radians(now.degrees));
    r.synced = now;
    r.poseAt = scene ? scene->transformClock() : 0;
    if (stepDt > 0 && r.force != b2Vec2_zero) r.body->ApplyForceToCenter(r.force, true);
  } else if (stepDt > 0) {
    // Kinematic bodies move from their last step's pose to the transform during the step, so
    // the solver sees their motion; a jump too long for one step is a teleport.
    const b2Vec2 d = now.p - r.stepStart.p;
    // std::remainder gives back a half turn or less as it is: the call is only for more.
    const float delta = now.degrees - r.stepStart.degrees;
    const float turn = radians(std::abs(delta) <= 180 ? delta : std::remainder(delta, 360.0f));
    if (d.Length() < 0.9f * b2_maxTranslation && std::abs(turn) < 0.9f * b2_maxRotation) {
      if (r.displaced) r.body->SetTransform(r.stepStart.p, radians(r.stepStart.degrees));
      r.body->SetLinearVelocity(b2Vec2(d.x / stepDt, d.y / stepDt));
      r.body->SetAngularVelocity(turn / stepDt);
    } else {
      r.body->SetTransform(now.p, radians(now.degrees));
      r.body->SetLinearVelocity(b2Vec2_zero);
      r.body->SetAngularVelocity(0);
    }
    r.stepStart = r.synced = now;
    r.poseAt = scene ? scene->transformClock() : 0;
    r.displaced = false;
  } else if (!(now == r.synced)) {
    r.body->SetTransform(now.p, radians(now.degrees));
    r.synced = now;
    r.poseAt = scene ? scene->transformClock() : 0;
    r.displaced = true;
  }
  if (stepDt > 0) r.force = b2Vec2_zero;
}

bool Physics::Impl::followMoves(ColliderRec& r) {
  // What syncCollider does, less what only flags, components or bodies coming and going
  // change: with the state clock as it was, those are as the last sync found them.
  const Collider& c = *r.collider;
  if (!r.syncedAt || c.size != r.syncedSize || c.offset != r.syncedOffset ||
      c.layer != r.syncedLayer || c.trigger != r.trigger || (r.body && !r.body->poseFinite))
    return false;
  const SceneObject& o = c.object();
  if (o.unchangedSince(r.syncedAt)) return true;
  // Moved: a new scale means a new fixture, which syncCollider makes.
  if (!(shapeOf(c) == r.shape)) return false;
  // A fixture on a body rides on it, and the body's own sync has placed it.
  if (!r.body) {
    const Pose now = poseOf(o);
    if (!finite(now)) return false;
    moveOwn(r, now);
  }
  markSynced(r);
  return true;
}

bool Physics::Impl::settled(BodyRec& r, float stepDt) {
  // A body whose fields and transform are as its last sync or step left them: a dynamic one
  // has only its force for this step left to take, a kinematic one standing still nothing.
  // With the state clock as it was, it is still active, and its Box2D body has the type, flags
  // and gravity scale the fields say.
  const Body& b = *r.component;
  if (!r.body || b.kinematic != r.syncedKinematic || !r.poseAt || !r.poseFinite ||
      b.freezeRotation != r.syncedFreeze || b.gravityScale != r.syncedGravityScale ||
      !r.body->IsEnabled())
    return false;
  // Standing still since its last step: that step set the velocities this one would set.
  if (b.kinematic &&
      (r.displaced || r.ownVelocity != b2Vec2_zero || !(r.stepStart == r.synced) ||
       r.body->GetLinearVelocity() != b2Vec2_zero || r.body->GetAngularVelocity() != 0))
    return false;
  if (!b.object().unchangedSince(r.poseAt)) return false;
  if (stepDt > 0) {
    if (!b.kinematic && r.force != b2Vec2_zero) r.body->ApplyForceToCenter(r.force, true);
    r.force = b2Vec2_zero;
  }
  return true;
}

bool Physics::Impl::syncCollider(ColliderRec& r) {
  Collider& c = *r.collider;
  SceneObject& o = c.object();
  r.readSize = c.size;
  r.readOffset = c.offset;
  r.readLayer = c.layer;
  r.readTrigger = c.trigger;
  if (!r.bodyLooked || r.bodyFoundFor != o.componentsVersion()) {
    r.bodyFound = o.find<Body>();
    r.bodyFoundFor = o.componentsVersion();
    r.bodyLooked = true;
  }
  Body* b = r.bodyFound;
  BodyRec* br = b ? bodySlots.find(b->physicsId) : nullptr;
  const bool live = c.isActiveAndEnabled() && (!b || (br && br->body && br->body->IsEnabled()));
  if (!live) {
    dropFixture(r);
    if (r.ownBody) world->DestroyBody(r.ownBody);
    r.ownBody = nullptr;
    r.ownBehind = false;
    r.syncedAt = 0;
    return false;
  }
  // Same inputs as at the last complete sync: Box2D already holds what this would give it.
  if (r.syncedAt && r.fixture && r.body == br && c.trigger == r.trigger &&
      c.layer == r.syncedLayer && c.size == r.syncedSize && c.offset == r.syncedOffset &&
      (br ? br->poseFinite && br->body == r.fixture->GetBody()
          : r.ownBody && r.ownBody == r.fixture->GetBody()) &&
      o.unchangedSince(r.syncedAt))
    return true;
  r.syncedAt = 0;
  const BoxShape shape = shapeOf(c);
  // A collider on a body has its body's pose, which the body's sync has just read.
  Pose now;
  const bool poseFinite = br ? br->poseFinite : finite(now = poseOf(o));
  if (!finite(shape) || !poseFinite) {
    warnOnce(r.warned, "physics: collider of " + o.path() + " has a non-finite box or transform");
    return true;
  }
  int layer = c.layer;
  if (layer < 0 || layer > 31) {
    warnOnce(r.warned, "physics: collider of " + o.path() + " has layer " + std::to_string(layer) +
                           " (0..31); it acts as layer 0");
    layer = 0;
  }

  b2Body* target;
  if (br) {
    target = br->body;
    if (r.ownBody) {
      dropFixture(r);
      world->DestroyBody(r.ownBody);
      r.ownBody = nullptr;
    }
  } else {
    if (!r.ownBody) {
      b2BodyDef d;
      d.type = b2_staticBody;
      d.position = now.p;
      d.angle = radians(now.degrees);
      r.ownBody = world->CreateBody(&d);
      r.ownPose = now;
      r.ownXf = r.ownBody->GetTransform();
      r.ownBehind = false;
    } else {
      moveOwn(r, now);
    }
    target = r.ownBody;
  }

  if (r.fixture && (r.fixture->GetBody() != target || !(shape == r.shape))) dropFixture(r);
  if (!r.fixture) {
    placeOwn(r);
    b2PolygonShape poly;
    poly.SetAsBox(shape.half.x, shape.half.y, shape.center, 0);
    b2FixtureDef d;
    d.shape = &poly;
    d.isSensor = c.trigger;
    d.density = 1;  // rescaled to the body's mass
    d.userData.pointer = reinterpret_cast<std::uintptr_t>(&r);
    r.shape = shape;
    r.trigger = c.trigger;
    r.layer = layer;
    r.body = br;
    if (br) br->massDirty = true;
    r.fixture = target->CreateFixture(&d);
    ++r.version;
    markSynced(r);
    return true;
  }
  if (r.trigger != c.trigger) {
    placeOwn(r);
    r.trigger = c.trigger;
    r.fixture->SetSensor(c.trigger);
    r.fixture->Refilter();
    ++r.version;
  }
  if (r.layer != layer) {
    r.layer = layer;
    r.fixture->Refilter();
    ++r.version;
  }
  markSynced(r);
  return true;
}

void Physics::Impl::moveOwn(ColliderRec& r, const Pose& now) {
  if (now == r.ownPose) return;
  r.ownPose = now;
  if (r.trigger) {
    r.ownXf = b2Transform(now.p, b2Rot(radians(now.degrees)));  // as SetTransform makes it
    r.ownBehind = true;
  } else {
    r.ownBody->SetTransform(now.p, radians(now.degrees));
    r.ownXf = r.ownBody->GetTransform();
  }
}

void Physics::Impl::placeOwn(ColliderRec& r) {
  if (!r.ownBehind) return;
  r.ownBehind = false;
  if (r.ownBody) r.ownBody->SetTransform(r.ownPose.p, radians(r.ownPose.degrees));
}

void Physics::Impl::placeTriggers() {
  for (ColliderRec* r : colliders) placeOwn(*r);
}

void Physics::Impl::markSynced(ColliderRec& r) {
  const Collider& c = *r.collider;
  r.syncedAt = c.world().transformClock();
  r.syncedSize = c.size;
  r.syncedOffset = c.offset;
  r.syncedLayer = c.layer;
}

void Physics::Impl::fixMass(BodyRec& r) {
  const Body& b = *r.component;
  if (!r.body || r.body->GetType() != b2_dynamicBody) return;
  if (!r.massDirty && r.appliedMass == b.mass) return;
  r.body->ResetMassData();
  b2MassData md;
  r.body->GetMassData(&md);
  if (md.mass > 0 && b.mass > 0) {
    // Density 1 gave mass = area; every term scales with the density.
    const float k = b.mass / md.mass;
    md.mass = b.mass;
    md.I *= k;
    r.body->SetMassData(&md);
  }
  r.massDirty = false;
  r.appliedMass = b.mass;
}

bool Physics::Impl::upToDate() const {
  if (!scene || structureChanged || refilter || scene->changeClock() != syncedClock) return false;
  // Fields are plain members that code may set at any time: they are compared, the rest of
  // what a sync reads (transforms, flags, components) moves the change clock.
  for (const auto& r : bodies) {
    const Body& b = *r->component;
    if (b.kinematic != r->syncedKinematic || b.freezeRotation != r->syncedFreeze ||
        b.gravityScale != r->syncedGravityScale)
      return false;
    // fixMass acts on dynamic bodies only.
    if (r->body && r->body->GetType() == b2_dynamicBody &&
        (r->massDirty || b.mass != r->appliedMass))
      return false;
  }
  // With the state clock as it was, inPlay holds every collider a sync would act on.
  for (const ColliderRec* r : inPlay) {
    const Collider& c = *r->collider;
    if (c.size != r->readSize || c.offset != r->readOffset || c.layer != r->readLayer ||
        c.trigger != r->readTrigger)
      return false;
  }
  return true;
}

void Physics::Impl::sync(float stepDt) {
  // A query's sync when nothing has changed since the last one would do nothing.
  if (stepDt <= 0 && upToDate()) return;
  // Bodies first: the fixtures of their colliders go on them.
  const bool sameState = scene && !structureChanged && !refilter && stateClock() == inPlayState;
  for (auto& r : bodies)
    if (!sameState || !settled(*r, stepDt)) syncBody(*r, stepDt);
  // After the bodies: a body made just now brings its colliders into play.
  if (!sameState || structureChanged) {
    inPlay.clear();
    for (auto& r : colliders)
      if (syncCollider(*r)) inPlay.push_back(r);
    inPlayState = stateClock();
    trackAll = true;
  } else {
    for (ColliderRec* r : inPlay)
      if (!followMoves(*r)) syncCollider(*r);
  }
  for (auto& r : bodies) fixMass(*r);
  if (refilter) {
    refilter = false;
    for (auto& r : colliders)
      if (r->fixture) r->fixture->Refilter();
  }
  structureChanged = false;
  if (scene) syncedClock = scene->changeClock();
}

void Physics::Impl::step(float dt) {
  if (roomWanted) makeRoom();
  sync(dt);
  if (beforeWorldStep) beforeWorldStep(*world);
  world->Step(dt, 8, 3);
  for (auto& up : bodies) {
    BodyRec& r = *up;
    if (!r.body || !r.body->IsEnabled() || r.body->GetType() != b2_dynamicBody) continue;
    SceneObject& o = r.component->object();
    const b2Vec2 p = r.body->GetPosition();
    o.setPosition({p.x, p.y, o.position().z});
    if (!r.component->freezeRotation) {
      Vec3 e = o.localEuler();
      e.z = r.body->GetAngle() / kDegToRad - (o.parent() ? o.parent()->worldAngleZ() : 0.0f);
      o.setLocalEuler(e);
    }
    // What the transform reads back, so that only a move by code counts as a change.
    r.synced = poseOf(o);
    r.poseAt = scene ? scene->transformClock() : 0;
  }
  trackTriggers();
  trackCollisions();
  deliver(events);
}

}  // namespace eng
