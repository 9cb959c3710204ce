#pragma once
// Internal to engine/physics: the Box2D world and the engine's records of colliders and bodies.
#include <box2d/b2_collision.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_dynamic_tree.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_id.h"

namespace eng {

struct BodyRec;

// A box as Box2D sees it: half extents and centre in the space of the Box2D body it is on.
struct BoxShape {
  b2Vec2 half{0, 0}, center{0, 0};
  bool operator==(const BoxShape& o) const { return half == o.half && center == o.center; }
};

// A pose read from (or written to) a scene object's transform: world x, y and z angle.
struct Pose {
  b2Vec2 p{0, 0};
  float degrees = 0;
  bool operator==(const Pose& o) const { return p == o.p && degrees == o.degrees; }
};

struct ColliderRec {
  Physics::Impl* owner = nullptr;
  Collider* collider = nullptr;
  std::uint64_t order = 0;    // registration order: the stable order of callbacks and queries
  b2Body* ownBody = nullptr;  // static body while the object has no Body
  b2Fixture* fixture = nullptr;
  BodyRec* body = nullptr;                   // the Body the fixture is on, if any
  BoxShape shape;                            // as last given to Box2D
  Pose ownPose;                              // pose of ownBody as last synced
  b2Transform ownXf{b2Vec2_zero, b2Rot(0)};  // the same as Box2D holds it: position, sine, cosine
  // A trigger's own body stays where Box2D has it while only the engine reads the trigger's
  // pose (Box2D makes no contacts with triggers): moving it would cost a broadphase update a
  // step. Queries that see triggers place it first.
  bool ownBehind = false;
  int layer = 0;
  bool trigger = false;
  bool warned = false;  // a bad layer or a non-finite transform was logged once
  // Raised whenever the fixture is made or dropped, or its trigger flag or layer changes.
  std::uint32_t version = 0;
  // What the last trigger tracking saw, and whether this tracking sees a change.
  std::uint32_t trackedVersion = ~0u;
  b2Transform trackedPose{b2Vec2_zero, b2Rot(0)};
  b2AABB trackedBox;
  // The box its proxy has in the tree: the tracked box with a margin, so that a collider
  // moving a little stays inside and keeps its candidate partners.
  b2AABB proxyBox;
  bool changed = true;
  bool moved = true;  // its proxy moved (or came or went) in this tracking: partners found anew
  int proxy = -1;     // in the trigger tracking's tree of layer proxyLayer
  int proxyLayer = 0;
  // What the last complete sync read: nothing needs doing while these and the transforms up
  // the object's chain are as they were at transform clock syncedAt (0: do it all).
  std::uint64_t syncedAt = 0;
  Vec2 syncedSize, syncedOffset;
  int syncedLayer = 0;
  // The component's fields as the last sync read them, complete or not.
  Vec2 readSize, readOffset;
  int readLayer = 0;
  bool readTrigger = false;
  // The hooks of all components of the collider's object, as found when they last changed.
  std::uint32_t objectHooks = 0;
  std::uint64_t objectHooksFor = 0;
  bool objectHooksKnown = false;
  // The Body on the collider's object, as found when its components were last changed.
  Body* bodyFound = nullptr;
  std::uint64_t bodyFoundFor = 0;
  bool bodyLooked = false;
};

struct BodyRec {
  Physics::Impl* owner = nullptr;
  Body* component = nullptr;
  b2Body* body = nullptr;
  Pose synced;               // the transform as last read or written back
  std::uint64_t poseAt = 0;  // transform clock when `synced` was the transform (0: unknown)
  Pose stepStart;  // a kinematic body's pose at the previous step (its motion gives its velocity)
  b2Vec2 force{0, 0};        // applied at the next step only
  b2Vec2 velocity{0, 0};     // set before the Box2D body exists
  b2Vec2 ownVelocity{0, 0};  // a kinematic body's own velocity, added to the motion by code
  bool velocitySet = false;
  bool poseFinite = false;  // its object's pose, as the last sync read it, was finite
  bool displaced = false;   // a kinematic body moved to its transform since the last step
  bool massDirty = true;
  bool warned = false;
  float appliedMass = -1;
  // The component's fields as the last sync read them.
  bool syncedKinematic = false, syncedFreeze = false;
  float syncedGravityScale = 1;
};

// A pair of colliders in contact, lower registration order first.
struct ContactPair {
  ColliderRec* a;
  ColliderRec* b;
  bool operator<(const ContactPair& o) const {
    return a->order != o.a->order ? a->order < o.a->order : b->order < o.b->order;
  }
};

// Two colliders that could make a trigger contact (a trigger on one side, layers that meet,
// other objects) and whose proxy boxes overlap; `touching` is the exact test's last answer.
struct Candidate {
  ContactPair pair;
  bool touching = false;
  bool operator<(const Candidate& o) const { return pair < o.pair; }
};

enum class ContactEvent { Enter, Stay, Exit, CollisionEnter };

struct PendingEvent {
  ContactEvent kind;
  Ref<Collider> a, b;
};

// Records in blocks that never move, each slot used again once its record is released: a
// collider or body made in play allocates nothing, and an id finds its record at once.
template <class Rec>
class RecordSlots {
 public:
  // A fresh record, value-initialised as a new one would be, and its id.
  std::pair<Rec*, PhysicsId> take() {
    std::uint32_t slot;
    if (!free_.empty()) {
      slot = free_.back();
      free_.pop_back();
    } else {
      slot = count_++;
      if (slot / kBlock == blocks_.size()) addBlock();
    }
    Slot& s = at(slot);
    s.rec = Rec();
    s.used = true;
    return {&s.rec, PhysicsId{slot, s.generation}};
  }
  // The record of `id`; null once it is released.
  Rec* find(PhysicsId id) {
    if (!id || id.slot >= count_) return nullptr;
    Slot& s = at(id.slot);
    return s.used && s.generation == id.generation ? &s.rec : nullptr;
  }
  void release(PhysicsId id) {
    if (!find(id)) return;
    Slot& s = at(id.slot);
    s.used = false;
    if (++s.generation == 0) s.generation = 1;
    free_.push_back(id.slot);
  }
  // Blocks for `n` records in all, made now rather than when play first needs them.
  void reserve(std::size_t n) {
    while (blocks_.size() * kBlock < n) addBlock();
  }

 private:
  static constexpr std::uint32_t kBlock = 64;
  // The free list has room for every slot there is, so a release never grows it.
  void addBlock() {
    blocks_.push_back(std::make_unique<Slot[]>(kBlock));
    free_.reserve(blocks_.size() * kBlock);
  }
  struct Slot {
    Rec rec{};
    std::uint32_t generation = 1;
    bool used = false;
  };
  Slot& at(std::uint32_t slot) { return blocks_[slot / kBlock][slot % kBlock]; }
  std::vector<std::unique_ptr<Slot[]>> blocks_;
  std::vector<std::uint32_t> free_;
  std::uint32_t count_ = 0;
};

struct Physics::Impl {
  class Filter final : public b2ContactFilter {
   public:
    explicit Filter(Impl& impl) : impl_(impl) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

   private:
    Impl& impl_;
  };

  Impl();
  ~Impl();

  // Registration from the components' hooks and destructors.
  void addCollider(Collider& c);
  void removeCollider(ColliderRec& r);
  void addBody(Body& b);
  void removeBody(BodyRec& r);
  void dropFixture(ColliderRec& r);

  // Brings Box2D up to date with the scene: bodies, fixtures, poses. With a step length, also
  // drives kinematic bodies and applies forces for that step.
  void sync(float stepDt);
  // Nothing a sync for a query reads has changed since the last sync.
  bool upToDate() const;
  void syncBody(BodyRec& r, float stepDt);
  // False when the collider is out of play (inactive, disabled, or its body is).
  bool syncCollider(ColliderRec& r);
  // Brings a collider in play up to date when only transforms can have changed since the last
  // sync (the state clock as it was); false when it needs syncCollider's whole look.
  bool followMoves(ColliderRec& r);
  bool settled(BodyRec& r, float stepDt);
  void markSynced(ColliderRec& r);
  // The collider's own static body is now at `now` (a trigger's only in the record).
  void moveOwn(ColliderRec& r, const Pose& now);
  // Box2D's body of a trigger left behind is moved to where the trigger is.
  void placeOwn(ColliderRec& r);
  void placeTriggers();
  void fixMass(BodyRec& r);
  void step(float dt);
  // Fills `found` with the fixtures whose broadphase boxes touch `box`.
  void queryFixtures(const b2AABB& box);
  void trackTriggers();
  // Renews the candidate pairs of the colliders whose proxies moved.
  void findCandidates(std::uint32_t layersInUse, std::uint32_t triggerLayers);
  void dropProxy(ColliderRec& r);
  void trackCollisions();
  void deliver(std::vector<PendingEvent>& events);
  // Whether a component of the collider's object has the hook (kept until its components change).
  static bool hears(ColliderRec& r, std::uint32_t hook);
  void endContactsOf(SceneObject& o);
  std::vector<PendingEvent> exitRoom;  // endContactsOf's list, kept with its room
  // Room in every list for the pairs and events of the scene's colliders, so play does not grow
  // them. Made at the start of a step, never inside one: a scene can load from a callback while
  // these lists are being walked.
  void makeRoom();
  bool roomWanted = false;

  bool meets(int a, int b) const { return (meet[a] >> b) & 1u; }
  static ColliderRec* recOf(b2Fixture* f) {
    return reinterpret_cast<ColliderRec*>(f->GetUserData().pointer);
  }

  Filter filter{*this};
  std::unique_ptr<b2World> world;
  const World* scene = nullptr;   // the world the system is installed in
  std::uint64_t syncedClock = 0;  // its change clock at the end of the last sync
  bool structureChanged = true;   // colliders, bodies or fixtures came or went since then
  RecordSlots<ColliderRec> colliderSlots;
  RecordSlots<BodyRec> bodySlots;
  std::vector<ColliderRec*> colliders;  // registration order
  // The colliders in play at the last sync that looked at every collider, in registration
  // order. Only flags, components and new bodies put a collider in or out of play, so while
  // none of these changed the others need no look: a sync and the trigger tracking walk these.
  std::vector<ColliderRec*> inPlay;
  std::uint64_t inPlayState = ~0ull;  // stateClock() when inPlay was made
  bool trackAll = true;               // the trigger tracking looks at every collider once more
  // Counts the changes of flags, parents and components but not of transforms: every
  // transform change moves both of the world's clocks by one.
  std::uint64_t stateClock() const { return scene->changeClock() - scene->transformClock(); }
  std::vector<BodyRec*> bodies;
  std::uint64_t nextOrder = 0;
  std::uint32_t meet[32];
  std::uint32_t queryMask = ~(1u << 2);
  bool queriesHitTriggers = false;
  bool refilter = false;
  bool retrackAll = false;  // which layers meet changed: every trigger pair is tested again

  // Contacts as of the last step, sorted; scratch space reused every step.
  std::vector<ContactPair> triggerPairs, triggerScratch;
  // Pairs whose proxy boxes overlap, sorted; kept while neither proxy moves.
  std::vector<Candidate> candidatePairs, candidateScratch, candidateFound;
  std::vector<ContactPair> solidPairs, solidScratch;
  std::vector<PendingEvent> events;
  std::vector<b2Fixture*> found;
  // The trigger tracking's own broadphase, a tree per layer: a collider looks only in the trees
  // of layers that meet its own.
  b2DynamicTree layerTrees[32];
  std::vector<ColliderRec*> candidates;
  std::vector<ColliderRec*> movedColliders;  // in this tracking, registration order
  std::vector<ColliderRec*> hits;
  // Called with Box2D brought up to date, just before its step: the benchmarks copy the world
  // as the step finds it. Empty in play.
  std::function<void(b2World&)> beforeWorldStep;
};

// The physics system's internals, for the physics folder's own files and the benchmarks that
// look into them.
struct PhysicsInternals {
  static Physics::Impl& of(Physics& p) { return *p.impl_; }
  static const Physics::Impl& of(const Physics& p) { return *p.impl_; }
};
// The records of a collider and of a body in the physics system of their world, or null.
ColliderRec* recordOf(const Collider& c);
BodyRec* recordOf(const Body& b);

// Boxes thinner than this are widened to it (Box2D needs an area).
inline constexpr float kMinHalfExtent = 0.5f * b2_linearSlop;
// Separation below which two boxes count as touching.
inline constexpr float kTouch = 10.0f * b2_epsilon;

// The box of a collider as it stands now, in world space (centre, half extents, radians).
struct WorldBox {
  b2Vec2 center, half;
  float angle;
};
WorldBox worldBoxOf(const Collider& c);
// Inline: every sync reads these for every collider and body.
inline Pose poseOf(const SceneObject& o) {
  const Vec3 p = o.position();
  return {b2Vec2(p.x, p.y), o.worldAngleZ()};
}
// The collider's box in its object's space (scaled), which is its Box2D body's space.
inline BoxShape shapeOf(const Collider& c) {
  const Vec3 s = c.object().lossyScale();
  // Collider::worldHalfSize, from the scale already at hand.
  const Vec2 half{std::abs(c.size.x * s.x) * 0.5f, std::abs(c.size.y * s.y) * 0.5f};
  return {b2Vec2(std::max(half.x, kMinHalfExtent), std::max(half.y, kMinHalfExtent)),
          b2Vec2(c.offset.x * s.x, c.offset.y * s.y)};
}
inline bool finite(const Pose& p) {
  return std::isfinite(p.p.x) && std::isfinite(p.p.y) && std::isfinite(p.degrees);
}
inline bool finite(const BoxShape& s) {
  return std::isfinite(s.half.x) && std::isfinite(s.half.y) && std::isfinite(s.center.x) &&
         std::isfinite(s.center.y);
}
// A box centred on its origin for exact tests, with no skin.
b2PolygonShape boxPolygon(b2Vec2 half);
// Separation of two boxes along the best separating axis, skin ignored: negative when they
// overlap, a lower bound of their distance when apart.
float polygonSeparation(const b2Shape& a, const b2Transform& ta, const b2Shape& b,
                        const b2Transform& tb);

}  // namespace eng
