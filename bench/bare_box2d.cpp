/*
 * Rebuilds a Box2D world by reading each body of the source into a fresh body definition, then
 * adding its fixtures, then its mass. The source is only read, and the returned world keeps no
 * pointer into it because Box2D clones shapes, so either can be stepped or destroyed without the
 * other. User data and joints are not carried over.
 */
#include "bare_box2d.h"

#include <algorithm>
#include <vector>

namespace bench {

std::unique_ptr<b2World> copyWorld(const b2World& source,
                                   const std::function<b2Filter(const b2Fixture&)>& filterOf) {
  auto copy = std::make_unique<b2World>(source.GetGravity());
  copy->SetAllowSleeping(source.GetAllowSleeping());
  // Box2D lists bodies and fixtures newest first; copy them in creation order.
  std::vector<const b2Body*> bodies;
  for (const b2Body* b = source.GetBodyList(); b; b = b->GetNext()) bodies.push_back(b);
  // A source list of C, B, A is created as A, B, C, so the copy's own list reads C, B, A again.
  std::reverse(bodies.begin(), bodies.end());
  for (const b2Body* b : bodies) {
    b2BodyDef d;
    d.type = b->GetType();
    d.position = b->GetPosition();
    d.angle = b->GetAngle();
    // Kinematic bodies rest, as the engine leaves them when nothing moves their objects.
    if (b->GetType() != b2_kinematicBody) {
      d.linearVelocity = b->GetLinearVelocity();
      d.angularVelocity = b->GetAngularVelocity();
    }
    d.linearDamping = b->GetLinearDamping();
    d.angularDamping = b->GetAngularDamping();
    d.allowSleep = b->IsSleepingAllowed();
    d.awake = b->IsAwake();
    d.fixedRotation = b->IsFixedRotation();
    d.bullet = b->IsBullet();
    d.enabled = b->IsEnabled();
    d.gravityScale = b->GetGravityScale();
    b2Body* nb = copy->CreateBody(&d);
    std::vector<const b2Fixture*> fixtures;
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) fixtures.push_back(f);
    std::reverse(fixtures.begin(), fixtures.end());
    for (const b2Fixture* f : fixtures) {
      b2FixtureDef fd;
      fd.shape = f->GetShape();
      fd.friction = f->GetFriction();
      fd.restitution = f->GetRestitution();
      fd.restitutionThreshold = f->GetRestitutionThreshold();
      fd.density = f->GetDensity();
      fd.isSensor = f->IsSensor();
      fd.filter = filterOf(*f);
      nb->CreateFixture(&fd);
    }
    // Creating a fixture with density recomputes the body's mass, so the source's mass goes in
    // after the last one. Box2D ignores SetMassData on bodies that are not dynamic.
    if (b->GetType() == b2_dynamicBody) {
      b2MassData md;
      b->GetMassData(&md);
      nb->SetMassData(&md);
    }
  }
  return copy;
}

}  // namespace bench
