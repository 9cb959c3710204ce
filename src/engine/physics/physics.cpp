/*
 * Joins live colliders and bodies to a Box2D world held in Impl, answers box queries and pair
 * separations, and applies layer and gravity settings. The overlapBox calls bring Box2D up to date
 * with sync and then run query, which narrows its candidates to exact hits; a QueryBatch syncs
 * once and goes straight to query. separation works from the colliders' current transforms and
 * needs no sync. Layer changes and scene loads raise flags that later work acts on.
 */
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/physics_impl.h"

namespace eng {

Physics::Physics() : impl_(std::make_unique<Impl>()) {}
Physics::~Physics() = default;

Physics& Physics::install(World& w) {
  if (Physics* p = of(w)) return *p;
  Physics& p = w.addSystem(std::make_unique<Physics>());
  p.impl_->scene = &w;
  // What is already live joins now, in tree order; the rest joins when first enabled.
  std::vector<SceneObject*> stack(w.roots().rbegin(), w.roots().rend());
  // Roots and children are pushed in reverse so that popping gives them in order: with roots A and
  // B, and C and D under A, the visits run A, C, D, B.
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    for (const auto& c : o->components()) {
      if (!c->isActiveAndEnabled()) continue;
      if (auto* col = dynamic_cast<Collider*>(c.get()); col && !col->physicsId)
        p.impl_->addCollider(*col);
      if (auto* b = dynamic_cast<Body*>(c.get()); b && !b->physicsId) p.impl_->addBody(*b);
    }
    stack.insert(stack.end(), o->children().rbegin(), o->children().rend());
  }
  return p;
}

Vec2 Physics::gravity() const {
  const b2Vec2 g = impl_->world->GetGravity();
  return {g.x, g.y};
}

void Physics::setGravity(Vec2 g) { impl_->world->SetGravity(b2Vec2(g.x, g.y)); }

namespace {

bool validLayer(int l) { return l >= 0 && l < 32; }

}  // namespace

void Physics::setLayersMeet(int a, int b, bool meet) {
  if (!validLayer(a) || !validLayer(b)) {
    log::error("physics: layers are 0..31, not " + std::to_string(a) + " and " + std::to_string(b));
    return;
  }
  auto set = [meet](std::uint32_t& row, int bit) {
    row = meet ? row | (1u << bit) : row & ~(1u << bit);
  };
  set(impl_->meet[a], b);
  set(impl_->meet[b], a);
  impl_->refilter = true;
  // Trigger candidates are kept from step to step, so without this a pair found under the old
  // table would stay a candidate until one of its sides moved.
  impl_->retrackAll = true;
}

bool Physics::layersMeet(int a, int b) const {
  return validLayer(a) && validLayer(b) && impl_->meets(a, b);
}

void Physics::setQueryMask(std::uint32_t mask) { impl_->queryMask = mask; }
std::uint32_t Physics::queryMask() const { return impl_->queryMask; }
void Physics::setQueriesHitTriggers(bool v) { impl_->queriesHitTriggers = v; }
bool Physics::queriesHitTriggers() const { return impl_->queriesHitTriggers; }

std::vector<Collider*> Physics::overlapBox(Vec2 center, Vec2 size) const {
  return overlapBox(center, size, impl_->queryMask);
}

namespace {

bool finiteBox(Vec2 center, Vec2 size) {
  return std::isfinite(center.x) && std::isfinite(center.y) && std::isfinite(size.x) &&
         std::isfinite(size.y);
}

}  // namespace

std::vector<Collider*> Physics::overlapBox(Vec2 center, Vec2 size, std::uint32_t layerMask) const {
  std::vector<Collider*> out;
  if (!finiteBox(center, size)) return out;
  impl_->sync(0);
  query(center, size, layerMask, out);
  return out;
}

void Physics::overlapBox(Vec2 center, Vec2 size, std::vector<Collider*>& out) const {
  out.clear();
  if (!finiteBox(center, size)) return;
  impl_->sync(0);
  query(center, size, impl_->queryMask, out);
}

Physics::QueryBatch Physics::queryBatch() const {
  impl_->sync(0);
  return QueryBatch(*this);
}

void Physics::QueryBatch::overlapBox(Vec2 center, Vec2 size, std::vector<Collider*>& out) const {
  physics_.query(center, size, physics_.impl_->queryMask, out);
}

void Physics::query(Vec2 center, Vec2 size, std::uint32_t layerMask,
                    std::vector<Collider*>& out) const {
  Impl& m = *impl_;
  out.clear();
  if (!finiteBox(center, size)) return;
  const b2Vec2 c(center.x, center.y);
  // The sign of size does not matter, and a flat box gets a minimum thickness: size (-2, 0)
  // becomes half extents (1, kMinHalfExtent).
  const b2Vec2 half(std::max(std::abs(size.x) * 0.5f, kMinHalfExtent),
                    std::max(std::abs(size.y) * 0.5f, kMinHalfExtent));
  const b2PolygonShape box = boxPolygon(half);
  const b2Transform xf(c, b2Rot(0));
  if (m.queriesHitTriggers) m.placeTriggers();
  b2AABB bounds;
  bounds.lowerBound = c - half;
  bounds.upperBound = c + half;
  m.queryFixtures(bounds);
  m.hits.clear();
  for (b2Fixture* f : m.found) {
    ColliderRec* r = Impl::recOf(f);
    if (!((layerMask >> r->layer) & 1u) || (r->trigger && !m.queriesHitTriggers)) continue;
    // Box2D's search compares padded bounding boxes, so a rotated or merely nearby fixture can be
    // in found; this exact test drops it.
    if (polygonSeparation(box, xf, *f->GetShape(), f->GetBody()->GetTransform()) >= kTouch)
      continue;
    m.hits.push_back(r);
  }
  // The tree reports fixtures in an order that depends on its internal layout; sorting by record
  // order keeps results stable.
  std::sort(m.hits.begin(), m.hits.end(),
            [](const ColliderRec* a, const ColliderRec* b) { return a->order < b->order; });
  for (const ColliderRec* r : m.hits) out.push_back(r->collider);
}

Separation Physics::separation(const Collider& a, const Collider& b) const {
  Separation s;
  if (&a == &b || !a.isActiveAndEnabled() || !b.isActiveAndEnabled()) return s;
  const WorldBox boxA = worldBoxOf(a), boxB = worldBoxOf(b);
  // One sum tests five values: a NaN or infinity in any of them makes it non-finite. The result
  // then keeps valid false, which callers must check before using the points.
  if (!std::isfinite(boxA.center.x + boxA.center.y + boxA.half.x + boxA.half.y + boxA.angle) ||
      !std::isfinite(boxB.center.x + boxB.center.y + boxB.half.x + boxB.half.y + boxB.angle))
    return s;
  // The colliders' boxes as they stand now (not as of the last step), without Box2D's skin.
  const b2PolygonShape polyA = boxPolygon(boxA.half), polyB = boxPolygon(boxB.half);
  const b2Transform xfA(boxA.center, b2Rot(boxA.angle)), xfB(boxB.center, b2Rot(boxB.angle));
  s.valid = true;

  // Apart or just touching: GJK's closest points.
  auto apart = [&] {
    b2DistanceInput in;
    in.proxyA.Set(&polyA, 0);
    in.proxyB.Set(&polyB, 0);
    in.transformA = xfA;
    in.transformB = xfB;
    in.useRadii = false;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    s.pointA = {out.pointA.x, out.pointA.y};
    s.pointB = {out.pointB.x, out.pointB.y};
    s.distance = out.distance;
    // At distance 0 there is no direction, so the normal stays zero. With A ending at x = 0.5 and
    // B starting at 1.5, the distance is 1 and the normal (-1, 0).
    if (out.distance > 0) s.normal = (s.pointA - s.pointB) / out.distance;
    return s;
  };
  if (polygonSeparation(polyA, xfA, polyB, xfB) >= kTouch) return apart();

  // Overlapping: the reference face of the least penetration gives normal and depth.
  b2Manifold m;
  b2CollidePolygons(&m, &polyA, xfA, &polyB, xfB);
  if (m.pointCount == 0) return apart();  // touching at a corner
  b2WorldManifold wm;
  wm.Initialize(&m, xfA, 0, xfB, 0);
  int deepest = 0;
  for (int i = 1; i < m.pointCount; ++i)
    if (wm.separations[i] < wm.separations[deepest]) deepest = i;
  const float sep = wm.separations[deepest];
  if (sep >= 0) return apart();
  // Box2D's point lies halfway between the two surfaces; its normal points from A to B.
  const b2Vec2 n = wm.normal, mid = wm.points[deepest];
  // sep is negative here, so A's point moves forward along n and B's back: mid.x = 0.4, sep = -0.2
  // and n = (1, 0) give 0.5 on A and 0.3 on B. Moving B by the difference, 0.2, parts them.
  const b2Vec2 pA = mid - (0.5f * sep) * n, pB = mid + (0.5f * sep) * n;
  s.pointA = {pA.x, pA.y};
  s.pointB = {pB.x, pB.y};
  // No sign change is needed: in an overlap B's point lies behind A's along n, so Box2D's normal
  // also points from B's point to A's.
  s.normal = {n.x, n.y};
  s.distance = sep;
  s.overlapped = true;
  return s;
}

void Physics::physicsStep(World&, float dt) { impl_->step(dt); }

void Physics::objectDestroyed(SceneObject& o) { impl_->endContactsOf(o); }

// Null when the collider has not joined, the world has no physics system or the id finds no
// record, so callers test the result.
ColliderRec* recordOf(const Collider& c) {
  if (!c.physicsId) return nullptr;
  Physics* p = Physics::of(c.world());
  return p ? PhysicsInternals::of(*p).colliderSlots.find(c.physicsId) : nullptr;
}

BodyRec* recordOf(const Body& b) {
  if (!b.physicsId) return nullptr;
  Physics* p = Physics::of(b.world());
  return p ? PhysicsInternals::of(*p).bodySlots.find(b.physicsId) : nullptr;
}

void Physics::sceneLoaded(World&) { impl_->roomWanted = true; }

void Physics::Impl::makeRoom() {
  roomWanted = false;
  // Sized past the present count: 100 colliders give room for 264 entries. reserve never shrinks,
  // so a smaller scene keeps the larger storage.
  const std::size_t room = 2 * colliders.size() + 64;
  for (auto* list : {&triggerPairs, &triggerScratch, &solidPairs, &solidScratch})
    list->reserve(room);
  for (auto* list : {&candidatePairs, &candidateScratch, &candidateFound}) list->reserve(room);
  for (auto* list : {&candidates, &hits, &inPlay, &movedColliders}) list->reserve(room);
  colliders.reserve(room);
  bodies.reserve(room);
  // Colliders and bodies that join later (objects made active, copies of templates) take
  // records made now.
  colliderSlots.reserve(colliders.size() + 64);
  bodySlots.reserve(bodies.size() + 64);
  events.reserve(room);
  exitRoom.reserve(room);
  found.reserve(room);
}

void PhysicsSettings::onCreate() {
  Physics* p = Physics::of(world());
  // Settings are applied once, here, so the physics system must be installed before this component
  // is created; install does not read them later.
  if (!p) {
    log::error("PhysicsSettings on " + object().path() + ": no physics system in this world");
    return;
  }
  p->setGravity(gravity);
  p->setQueriesHitTriggers(queriesHitTriggers);
  const std::string where = "PhysicsSettings on " + object().path() + ": ";
  // Starts with every layer visible and clears one bit per ignored layer: {2} gives 0xFFFFFFFB.
  // The finished mask replaces the previous one whole.
  std::uint32_t mask = ~0u;
  for (int l : queryIgnoredLayers) {
    if (validLayer(l))
      mask &= ~(1u << l);
    else
      log::error(where + "query ignores layer " + std::to_string(l) + ", not in 0..31");
  }
  p->setQueryMask(mask);
  for (const auto& pair : separateLayers) {
    if (pair.size() == 2)
      p->setLayersMeet(pair[0], pair[1], false);
    else
      log::error(where + "separateLayers takes pairs [a, b]");
  }
}

}  // namespace eng
