#pragma once
#include <box2d/box2d.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace bench {

// A plain Box2D world that follows another one step by step: before each of its own steps it is
// given the state the other world had just before that world's step (bodies made or gone,
// fixtures rebuilt, bodies moved or set going by code), so the two steps do the same work with
// the same bodies moving the same way. Box2D alone, with none of the engine around it.
class MirrorWorld {
 public:
  // `filterOf` gives each copied fixture its collision filter (which pairs may touch).
  explicit MirrorWorld(std::function<b2Filter(const b2Fixture&)> filterOf);
  ~MirrorWorld();
  MirrorWorld(const MirrorWorld&) = delete;
  MirrorWorld& operator=(const MirrorWorld&) = delete;

  // Reads `source` as it stands (call it just before its step).
  void capture(const b2World& source);
  // Brings the copy to the last capture, then steps it; returns the step's time in seconds
  // (Box2D's step alone, not the catching up).
  double step(float dt, int velocityIterations, int positionIterations);

  b2World& world() { return *world_; }
  // Bodies set to a pose or velocity by the catching up, over all steps: bodies moved by code,
  // and dynamic bodies whose path drifted from the source's by rounding.
  std::uint64_t corrections() const { return corrections_; }
  std::uint64_t rebuilds() const { return rebuilds_; }

 private:
  struct FixtureState {
    std::uintptr_t user;
    b2Vec2 vertices[b2_maxPolygonVertices];
    int count;
    bool sensor;
    b2Filter filter;
    float density, friction, restitution;
  };
  struct BodyState {
    const b2Body* source;
    std::uintptr_t user;
    b2BodyType type;
    bool enabled, fixedRotation;
    float gravityScale;
    b2Vec2 position;
    float angle;
    b2Vec2 velocity;
    float angularVelocity;
    b2MassData mass;
    std::size_t firstFixture, fixtureCount;
  };
  struct Copy {
    b2Body* body = nullptr;
    std::vector<FixtureState> fixtures;  // what it was built from
    std::uintptr_t user = 0;
    b2BodyType type = b2_staticBody;
    bool fixedRotation = false;
    bool seen = false;
  };

  void build(const BodyState& s, Copy& c);
  bool sameFixtures(const BodyState& s, const Copy& c) const;

  std::function<b2Filter(const b2Fixture&)> filterOf_;
  std::unique_ptr<b2World> world_;
  std::vector<BodyState> bodies_;  // the last capture, in creation order
  std::vector<FixtureState> fixtures_;
  std::unordered_map<const b2Body*, Copy> copies_;
  std::uint64_t corrections_ = 0, rebuilds_ = 0;
};

}  // namespace bench
