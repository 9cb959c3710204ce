/*
 * Keeps a second Box2D world in line with a source world in two phases. capture flattens the
 * source into plain arrays, and step turns those into creations, in-place changes and removals on
 * the copy before timing one world step. Copies persist between steps, keyed by source body
 * address, so contacts can carry over for bodies that need no rebuild. Each step wants a fresh
 * capture first: without one it would pull the copy back to the old state.
 */
#include "mirror_world.h"

#include <chrono>

namespace bench {

namespace {

// Takes auto because FixtureState is private to MirrorWorld and cannot be named here. Floats are
// compared exactly, so the smallest change makes a different fixture.
bool sameFixture(const auto& a, const auto& b) {
  if (a.user != b.user || a.count != b.count || a.sensor != b.sensor ||
      a.filter.categoryBits != b.filter.categoryBits || a.filter.maskBits != b.filter.maskBits ||
      a.filter.groupIndex != b.filter.groupIndex || a.density != b.density ||
      a.friction != b.friction || a.restitution != b.restitution)
    return false;
  for (int i = 0; i < a.count; ++i)
    if (!(a.vertices[i] == b.vertices[i])) return false;
  return true;
}

}  // namespace

MirrorWorld::MirrorWorld(std::function<b2Filter(const b2Fixture&)> filterOf)
    : filterOf_(std::move(filterOf)), world_(std::make_unique<b2World>(b2Vec2(0, 0))) {}

MirrorWorld::~MirrorWorld() = default;

void MirrorWorld::capture(const b2World& source) {
  if (world_->GetGravity() != source.GetGravity()) world_->SetGravity(source.GetGravity());
  world_->SetAllowSleeping(source.GetAllowSleeping());
  bodies_.clear();
  fixtures_.clear();
  for (const b2Body* b = source.GetBodyList(); b; b = b->GetNext()) {
    BodyState s{};
    s.source = b;
    s.user = const_cast<b2Body*>(b)->GetUserData().pointer;
    s.type = b->GetType();
    s.enabled = b->IsEnabled();
    s.fixedRotation = b->IsFixedRotation();
    s.gravityScale = b->GetGravityScale();
    s.position = b->GetPosition();
    s.angle = b->GetAngle();
    s.velocity = b->GetLinearVelocity();
    s.angularVelocity = b->GetAngularVelocity();
    b->GetMassData(&s.mass);
    // Each body owns one contiguous run of fixtures_: with 2 fixtures on the first body and 1 on
    // the second, the runs start at 0 and 2.
    s.firstFixture = fixtures_.size();
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      if (f->GetType() != b2Shape::e_polygon) continue;  // the engine makes boxes only
      const auto* poly = static_cast<const b2PolygonShape*>(f->GetShape());
      FixtureState fs{};
      fs.user = const_cast<b2Fixture*>(f)->GetUserData().pointer;
      fs.count = poly->m_count;
      for (int i = 0; i < poly->m_count; ++i) fs.vertices[i] = poly->m_vertices[i];
      fs.sensor = f->IsSensor();
      fs.filter = filterOf_(*f);
      fs.density = f->GetDensity();
      fs.friction = f->GetFriction();
      fs.restitution = f->GetRestitution();
      fixtures_.push_back(fs);
    }
    s.fixtureCount = fixtures_.size() - s.firstFixture;
    bodies_.push_back(s);
  }
}

// Compares with the captured states the copy was built from, not its live shapes, because
// b2PolygonShape::Set may reorder vertices. Both lists are newest first, so equal indices match.
bool MirrorWorld::sameFixtures(const BodyState& s, const Copy& c) const {
  if (c.fixtures.size() != s.fixtureCount) return false;
  for (std::size_t i = 0; i < s.fixtureCount; ++i)
    if (!sameFixture(fixtures_[s.firstFixture + i], c.fixtures[i])) return false;
  return true;
}

void MirrorWorld::build(const BodyState& s, Copy& c) {
  if (c.body) world_->DestroyBody(c.body);
  b2BodyDef d;
  d.type = s.type;
  d.position = s.position;
  d.angle = s.angle;
  d.linearVelocity = s.velocity;
  d.angularVelocity = s.angularVelocity;
  // Keeps the copied body from falling asleep, whatever the world's sleeping setting.
  d.allowSleep = false;
  d.enabled = s.enabled;
  d.fixedRotation = s.fixedRotation;
  d.gravityScale = s.gravityScale;
  c.body = world_->CreateBody(&d);
  c.fixtures.assign(fixtures_.begin() + static_cast<long>(s.firstFixture),
                    fixtures_.begin() + static_cast<long>(s.firstFixture + s.fixtureCount));
  // Box2D lists fixtures newest first: build them oldest first, as the source did.
  for (auto it = c.fixtures.rbegin(); it != c.fixtures.rend(); ++it) {
    b2PolygonShape poly;
    poly.Set(it->vertices, it->count);
    b2FixtureDef fd;
    fd.shape = &poly;
    fd.isSensor = it->sensor;
    fd.filter = it->filter;
    fd.density = it->density;
    fd.friction = it->friction;
    fd.restitution = it->restitution;
    c.body->CreateFixture(&fd);
  }
  if (s.type == b2_dynamicBody) c.body->SetMassData(&s.mass);
  c.user = s.user;
  c.type = s.type;
  c.fixedRotation = s.fixedRotation;
}

double MirrorWorld::step(float dt, int velocityIterations, int positionIterations) {
  for (auto& [source, c] : copies_) c.seen = false;
  // Oldest first, so the copy's bodies are made in the source's order.
  for (auto it = bodies_.rbegin(); it != bodies_.rend(); ++it) {
    const BodyState& s = *it;
    // The source address serves only as a key and is not dereferenced, so the source may already
    // have stepped or destroyed that body.
    Copy& c = copies_[s.source];
    c.seen = true;
    if (!c.body || c.user != s.user || c.fixedRotation != s.fixedRotation || !sameFixtures(s, c)) {
      if (c.body) ++rebuilds_;
      build(s, c);
      continue;
    }
    b2Body& b = *c.body;
    // SetType recomputes the mass from the fixtures, so it comes before the mass check below,
    // which puts the captured values back if they differ.
    if (c.type != s.type) {
      b.SetType(s.type);
      c.type = s.type;
    }
    if (b.IsEnabled() != s.enabled) b.SetEnabled(s.enabled);
    bool corrected = false;
    if (b.GetPosition() != s.position || b.GetAngle() != s.angle) {
      b.SetTransform(s.position, s.angle);
      corrected = true;
    }
    // Box2D ignores velocities set on static bodies, so there is nothing to bring over for them.
    if (s.type != b2_staticBody) {
      if (b.GetLinearVelocity() != s.velocity) {
        b.SetLinearVelocity(s.velocity);
        corrected = true;
      }
      if (b.GetAngularVelocity() != s.angularVelocity) {
        b.SetAngularVelocity(s.angularVelocity);
        corrected = true;
      }
    }
    if (b.GetGravityScale() != s.gravityScale) b.SetGravityScale(s.gravityScale);
    if (s.type == b2_dynamicBody && (b.GetMass() != s.mass.mass || b.GetInertia() != s.mass.I))
      b.SetMassData(&s.mass);
    // A body counts once per step: a differing pose and both velocities add 1, not 3. Bodies just
    // built never get here.
    if (corrected) ++corrections_;
  }
  // Bodies absent from the last capture go before the world steps, so they cannot collide in it.
  for (auto it = copies_.begin(); it != copies_.end();) {
    if (it->second.seen) {
      ++it;
      continue;
    }
    if (it->second.body) world_->DestroyBody(it->second.body);
    it = copies_.erase(it);
  }
  const auto t0 = std::chrono::steady_clock::now();
  world_->Step(dt, velocityIterations, positionIterations);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace bench
