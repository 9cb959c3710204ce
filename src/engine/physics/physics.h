#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"

namespace eng {

// Closest points between two colliders. When overlapped, moving B by pointA - pointB separates
// them along the shortest way.
struct Separation {
  Vec2 pointA, pointB;  // on collider A and on collider B
  Vec2 normal;          // unit direction from B's point toward A's point (zero if touching)
  float distance = 0;   // negative: depth of the overlap
  bool overlapped = false;
  bool valid = false;
};

// The physics world of the loaded scene: Box2D underneath, triggers tracked by the engine.
class Physics : public System {
 public:
  static Physics* of(World& w) { return w.system<Physics>(); }
  static Physics& install(World& w);

  Vec2 gravity() const;
  void setGravity(Vec2 g);
  // Layer a meets layer b (symmetric). Default: every layer meets every layer.
  void setLayersMeet(int a, int b, bool meet);
  bool layersMeet(int a, int b) const;
  // Layers the default query sees (default: all but layer 2, "ignore queries").
  void setQueryMask(std::uint32_t mask);
  std::uint32_t queryMask() const;
  // Whether queries return triggers (default false).
  void setQueriesHitTriggers(bool v);
  bool queriesHitTriggers() const;

  // Every enabled collider overlapping an unrotated box, in a stable order.
  std::vector<Collider*> overlapBox(Vec2 center, Vec2 size) const;
  std::vector<Collider*> overlapBox(Vec2 center, Vec2 size, std::uint32_t layerMask) const;
  // The same into `out` (replaced), whose storage is reused: no allocation once it has grown.
  void overlapBox(Vec2 center, Vec2 size, std::vector<Collider*>& out) const;

  // Queries that share one look at the scene: Box2D is brought up to date once, when the batch
  // is made, so nothing may move, appear or go away between its queries.
  class QueryBatch {
   public:
    void overlapBox(Vec2 center, Vec2 size, std::vector<Collider*>& out) const;

   private:
    friend class Physics;
    explicit QueryBatch(const Physics& physics) : physics_(physics) {}
    const Physics& physics_;
  };
  QueryBatch queryBatch() const;
  Separation separation(const Collider& a, const Collider& b) const;

  void physicsStep(World& w, float dt) override;
  void objectDestroyed(SceneObject& o) override;
  void sceneLoaded(World&) override;

  Physics();
  ~Physics() override;
  struct Impl;

 private:
  friend struct PhysicsInternals;
  // overlapBox against Box2D as it stands, without bringing it up to date first.
  void query(Vec2 center, Vec2 size, std::uint32_t layerMask, std::vector<Collider*>& out) const;

  std::unique_ptr<Impl> impl_;
};

// Scene-level physics settings, applied when created.
class PhysicsSettings final : public Component {
 public:
  static constexpr const char* kTypeName = "PhysicsSettings";
  static void describe(TypeBuilder<PhysicsSettings>& t);
  Vec2 gravity{0, -9.81f};
  bool queriesHitTriggers = false;
  // Layers the default query skips.
  std::vector<int> queryIgnoredLayers{2};
  // Pairs of layers that never meet, as [a, b].
  std::vector<std::vector<int>> separateLayers;
  void onCreate() override;
};

}  // namespace eng
