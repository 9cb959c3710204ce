// Contacts: triggers tracked by the engine after each step, solid contacts read from Box2D, and
// the callbacks delivered to both objects once the step is over.
#include <algorithm>
#include <cstring>

#include "engine/core/scene_object.h"
#include "engine/physics/physics_impl.h"

namespace eng {

namespace {

class Collect final : public b2QueryCallback {
 public:
  explicit Collect(std::vector<b2Fixture*>& out) : out_(out) {}
  bool ReportFixture(b2Fixture* f) override {
    out_.push_back(f);
    return true;
  }

 private:
  std::vector<b2Fixture*>& out_;
};

class CollectProxies final {
 public:
  CollectProxies(const b2DynamicTree& tree, std::vector<ColliderRec*>& out)
      : tree_(tree), out_(out) {}
  bool QueryCallback(int proxy) {
    out_.push_back(static_cast<ColliderRec*>(tree_.GetUserData(proxy)));
    return true;
  }

 private:
  const b2DynamicTree& tree_;
  std::vector<ColliderRec*>& out_;
};

std::uint32_t hookOf(ContactEvent kind) {
  switch (kind) {
    case ContactEvent::Enter:
      return kHookTriggerEnter;
    case ContactEvent::Stay:
      return kHookTriggerStay;
    case ContactEvent::Exit:
      return kHookTriggerExit;
    case ContactEvent::CollisionEnter:
      break;
  }
  return kHookCollisionEnter;
}

ContactPair ordered(ColliderRec* a, ColliderRec* b) {
  return a->order < b->order ? ContactPair{a, b} : ContactPair{b, a};
}

// Walks two sorted pair lists; `both`, `onlyOld` and `onlyNew` see every pair in order.
template <class Both, class OnlyOld, class OnlyNew>
void diff(const std::vector<ContactPair>& old, const std::vector<ContactPair>& now, Both both,
          OnlyOld onlyOld, OnlyNew onlyNew) {
  auto o = old.begin(), n = now.begin();
  while (o != old.end() || n != now.end()) {
    if (n == now.end() || (o != old.end() && *o < *n)) {
      onlyOld(*o++);
    } else if (o == old.end() || *n < *o) {
      onlyNew(*n++);
    } else {
      both(*n);
      ++o, ++n;
    }
  }
}

}  // namespace

bool Physics::Impl::Filter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  // Triggers are tracked by the engine; Box2D only handles solid contacts.
  if (a->IsSensor() || b->IsSensor()) return false;
  return impl_.meets(recOf(a)->layer, recOf(b)->layer);
}

void Physics::Impl::queryFixtures(const b2AABB& box) {
  found.clear();
  Collect collect(found);
  world->QueryAABB(&collect, box);
}

namespace {

// The world box of a collider's fixture with Box2D's polygon skin, as
// b2PolygonShape::ComputeAABB gives it up to rounding, which the skin outweighs.
b2AABB skinnedBox(const BoxShape& shape, const b2Transform& xf) {
  const b2Vec2 c = b2Mul(xf, shape.center);
  const b2Vec2 e(
      std::abs(xf.q.c) * shape.half.x + std::abs(xf.q.s) * shape.half.y + b2_polygonRadius,
      std::abs(xf.q.s) * shape.half.x + std::abs(xf.q.c) * shape.half.y + b2_polygonRadius);
  b2AABB box;
  box.lowerBound = c - e;
  box.upperBound = c + e;
  return box;
}

bool samePose(const b2Transform& a, const b2Transform& b) {
  return std::memcmp(&a, &b, sizeof(b2Transform)) == 0;
}

// Margin of a proxy box around its collider's box, in world units: a walking player or a
// trailing creature moves about 0.2 a step, so it leaves its proxy box every few steps only.
constexpr float kProxyMargin = 0.3f;
// How many steps of its last motion a moving collider's proxy box reaches ahead.
constexpr float kProxyLead = 8.0f;

bool contains(const b2AABB& outer, const b2AABB& inner) {
  return outer.lowerBound.x <= inner.lowerBound.x && outer.lowerBound.y <= inner.lowerBound.y &&
         inner.upperBound.x <= outer.upperBound.x && inner.upperBound.y <= outer.upperBound.y;
}

// The boxes overlap or lie closer than the touching distance.
bool near(const b2AABB& a, const b2AABB& b) {
  return a.lowerBound.x - b.upperBound.x < kTouch && b.lowerBound.x - a.upperBound.x < kTouch &&
         a.lowerBound.y - b.upperBound.y < kTouch && b.lowerBound.y - a.upperBound.y < kTouch;
}

}  // namespace

void Physics::Impl::findCandidates(std::uint32_t layersInUse, std::uint32_t triggerLayers) {
  // Candidates of colliders that kept their proxies stay; the moved ones look for theirs.
  candidateFound.clear();
  for (ColliderRec* moved : movedColliders) {
    ColliderRec& r = *moved;
    if (!r.fixture) continue;
    // A pair needs a trigger on one side and layers that meet: only the trees of such layers
    // can hold a partner.
    const std::uint32_t partners = meet[r.layer] & (r.trigger ? layersInUse : triggerLayers);
    if (!partners) continue;
    candidates.clear();
    for (int layer = 0; layer < 32; ++layer)
      if ((partners >> layer) & 1u) {
        CollectProxies collect(layerTrees[layer], candidates);
        layerTrees[layer].Query(&collect, r.proxyBox);
      }
    const SceneObject* self = &r.collider->object();
    for (ColliderRec* other : candidates) {
      if (!r.trigger && !other->trigger) continue;  // solid pairs are Box2D's
      if (!meets(r.layer, other->layer)) continue;
      if (other == &r || (other->moved && other->order < r.order)) continue;  // or found already
      if (&other->collider->object() == self) continue;
      candidateFound.push_back({ordered(&r, other), false});
    }
  }
  std::sort(candidateFound.begin(), candidateFound.end());
  // The kept candidates are in order already: merged with the new ones as they are picked out,
  // rather than sorted again. A new one has a moved side, so no kept one equals it.
  candidateScratch.clear();
  auto f = candidateFound.begin();
  for (const Candidate& c : candidatePairs) {
    if (c.pair.a->moved || c.pair.b->moved) continue;
    for (; f != candidateFound.end() && *f < c; ++f) candidateScratch.push_back(*f);
    candidateScratch.push_back(c);
  }
  candidateScratch.insert(candidateScratch.end(), f, candidateFound.end());
  candidatePairs.swap(candidateScratch);
}

void Physics::Impl::trackTriggers() {
  // Whether two colliders touch depends only on their fixtures, flags, layers and poses. Pairs
  // of colliders that kept all of these since the last step keep their answer; a pair with a
  // changed side is tested again. The pairs worth testing are those whose proxy boxes (each
  // collider's box with a margin) overlap: they are kept from step to step and found anew only
  // for colliders that left their proxy box, as Box2D's own broadphase does.
  std::uint32_t layersInUse = 0, triggerLayers = 0;
  movedColliders.clear();
  auto look = [&](ColliderRec& r) {
    const bool rebuilt = retrackAll || r.version != r.trackedVersion;
    r.trackedVersion = r.version;
    r.changed = rebuilt;
    r.moved = rebuilt;
    if (!r.fixture) {
      if (r.proxy >= 0) r.moved = true;
      if (r.moved) movedColliders.push_back(&r);
      dropProxy(r);
      return;
    }
    const b2Transform& xf = r.body ? r.fixture->GetBody()->GetTransform() : r.ownXf;
    if (!samePose(xf, r.trackedPose)) r.changed = true;
    r.trackedPose = xf;
    if (r.changed) {
      const b2Vec2 before = r.trackedBox.GetCenter();
      r.trackedBox = skinnedBox(r.shape, xf);
      if (r.proxy >= 0 && r.proxyLayer != r.layer) dropProxy(r);
      if (r.proxy < 0 || !contains(r.proxyBox, r.trackedBox)) {
        const b2Vec2 margin(kProxyMargin, kProxyMargin);
        r.proxyBox.lowerBound = r.trackedBox.lowerBound - margin;
        r.proxyBox.upperBound = r.trackedBox.upperBound + margin;
        // Grown further ahead of its last step's motion: a collider that keeps moving the same
        // way stays inside for several steps.
        if (r.proxy >= 0) {
          const b2Vec2 ahead = kProxyLead * (r.trackedBox.GetCenter() - before);
          (ahead.x < 0 ? r.proxyBox.lowerBound.x : r.proxyBox.upperBound.x) += ahead.x;
          (ahead.y < 0 ? r.proxyBox.lowerBound.y : r.proxyBox.upperBound.y) += ahead.y;
        }
        if (r.proxy < 0) {
          r.proxy = layerTrees[r.layer].CreateProxy(r.proxyBox, &r);
          r.proxyLayer = r.layer;
        } else {
          layerTrees[r.layer].MoveProxy(r.proxy, r.proxyBox, b2Vec2_zero);
        }
        r.moved = true;
      }
    }
    if (r.moved) movedColliders.push_back(&r);
    layersInUse |= 1u << r.layer;
    if (r.trigger) triggerLayers |= 1u << r.layer;
  };
  // Colliders out of play have no fixture and, once looked at, no proxy: unless the last sync
  // looked at every collider, only those in play can have changed.
  if (trackAll)
    for (auto& up : colliders) look(*up);
  else
    for (ColliderRec* r : inPlay) look(*r);
  trackAll = false;
  retrackAll = false;

  if (!movedColliders.empty()) findCandidates(layersInUse, triggerLayers);

  triggerScratch.clear();
  for (Candidate& c : candidatePairs) {
    ColliderRec& a = *c.pair.a;
    ColliderRec& b = *c.pair.b;
    // A new candidate has a moved side, so it has a changed one too.
    if (a.changed || b.changed)
      c.touching = near(a.trackedBox, b.trackedBox) &&
                   polygonSeparation(*a.fixture->GetShape(), a.trackedPose, *b.fixture->GetShape(),
                                     b.trackedPose) < kTouch;
    if (c.touching) triggerScratch.push_back(c.pair);
  }
  events.clear();
  // A contact neither object has a hook for is not made into an event: components added by a
  // callback wait for the next contact in any case.
  auto add = [this](ContactEvent kind) {
    return [this, kind](const ContactPair& p) {
      const std::uint32_t hook = hookOf(kind);
      if (hears(*p.a, hook) || hears(*p.b, hook))
        events.push_back({kind, Ref<Collider>(p.a->collider), Ref<Collider>(p.b->collider)});
    };
  };
  diff(triggerPairs, triggerScratch, add(ContactEvent::Stay), add(ContactEvent::Exit),
       add(ContactEvent::Enter));
  triggerPairs.swap(triggerScratch);
}

void Physics::Impl::dropProxy(ColliderRec& r) {
  if (r.proxy < 0) return;
  layerTrees[r.proxyLayer].DestroyProxy(r.proxy);
  r.proxy = -1;
}

void Physics::Impl::trackCollisions() {
  // Read after the step rather than from the contact listener: a body whose type changed has
  // its contacts rebuilt within the next step, so a diff of touching pairs sees no new contact.
  solidScratch.clear();
  for (b2Contact* c = world->GetContactList(); c; c = c->GetNext())
    if (c->IsTouching() && c->IsEnabled())
      solidScratch.push_back(ordered(recOf(c->GetFixtureA()), recOf(c->GetFixtureB())));
  std::sort(solidScratch.begin(), solidScratch.end());
  diff(
      solidPairs, solidScratch, [](const ContactPair&) {}, [](const ContactPair&) {},
      [this](const ContactPair& p) {
        if (hears(*p.a, kHookCollisionEnter) || hears(*p.b, kHookCollisionEnter))
          events.push_back({ContactEvent::CollisionEnter, Ref<Collider>(p.a->collider),
                            Ref<Collider>(p.b->collider)});
      });
  solidPairs.swap(solidScratch);
}

namespace {

// Calls the hook on every active component of `o` that has it, with the other collider.
void callOn(SceneObject& o, Collider& other, const PendingEvent& e) {
  if (o.destroyed()) return;
  const std::uint32_t hook = hookOf(e.kind);
  // Components added by a callback wait for the next contact.
  const std::size_t n = o.components().size();
  for (std::size_t i = 0; i < n; ++i) {
    // A callback that builds a scene on the spot may free either side.
    if (!e.a || !e.b || i >= o.components().size()) return;
    Component& c = *o.components()[i];
    if (!(c.type().hooks & hook) || !c.isActiveAndEnabled()) continue;
    switch (e.kind) {
      case ContactEvent::Enter:
        c.onTriggerEnter(other);
        break;
      case ContactEvent::Stay:
        c.onTriggerStay(other);
        break;
      case ContactEvent::Exit:
        c.onTriggerExit(other);
        break;
      case ContactEvent::CollisionEnter:
        c.onCollisionEnter(other);
        break;
    }
  }
}

// Whether any component of the collider's object has the hook: an object without one hears
// nothing, so its side of a contact needs no walk over its components.
bool anyHas(RecordSlots<ColliderRec>& records, const Collider& c, std::uint32_t hook) {
  if (ColliderRec* r = records.find(c.physicsId)) return Physics::Impl::hears(*r, hook);
  std::uint32_t hooks = 0;
  for (const auto& comp : c.object().components()) hooks |= comp->type().hooks;
  return hooks & hook;
}

}  // namespace

bool Physics::Impl::hears(ColliderRec& r, std::uint32_t hook) {
  const SceneObject& o = r.collider->object();
  if (!r.objectHooksKnown || r.objectHooksFor != o.componentsVersion()) {
    std::uint32_t hooks = 0;
    for (const auto& comp : o.components()) hooks |= comp->type().hooks;
    r.objectHooks = hooks;
    r.objectHooksFor = o.componentsVersion();
    r.objectHooksKnown = true;
  }
  return r.objectHooks & hook;
}

void Physics::Impl::deliver(std::vector<PendingEvent>& list) {
  for (const PendingEvent& e : list) {
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!a || !b) continue;
    const std::uint32_t hook = hookOf(e.kind);
    if (anyHas(colliderSlots, *a, hook)) callOn(a->object(), *b, e);
    if (e.a && e.b && anyHas(colliderSlots, *b, hook)) callOn(b->object(), *a, e);
  }
  list.clear();
}

void Physics::Impl::endContactsOf(SceneObject& o) {
  // The object's colliders are still readable here, so the other side hears the exit now;
  // the dying object itself hears nothing.
  // Its room is borrowed: an exit callback that destroys another object at once gets a list
  // of its own.
  std::vector<PendingEvent> exits = std::move(exitRoom);
  exits.clear();
  for (const auto& comp : o.components()) {
    auto* c = dynamic_cast<Collider*>(comp.get());
    ColliderRec* r = c ? colliderSlots.find(c->physicsId) : nullptr;
    if (!r) continue;
    auto touches = [r](const ContactPair& p) { return p.a == r || p.b == r; };
    for (const ContactPair& p : triggerPairs)
      if (touches(p))
        exits.push_back(
            {ContactEvent::Exit, Ref<Collider>(p.a->collider), Ref<Collider>(p.b->collider)});
    triggerPairs.erase(std::remove_if(triggerPairs.begin(), triggerPairs.end(), touches),
                       triggerPairs.end());
    solidPairs.erase(std::remove_if(solidPairs.begin(), solidPairs.end(), touches),
                     solidPairs.end());
  }
  deliver(exits);
  exitRoom = std::move(exits);
}

}  // namespace eng
