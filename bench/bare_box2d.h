#pragma once
#include <box2d/box2d.h>

#include <functional>
#include <memory>

namespace bench {

// A plain Box2D world holding copies of every body and fixture of `source` (types, poses,
// velocities of dynamic bodies, masses, shapes, sensor flags), with the same gravity and
// sleeping rule and Box2D's own contact handling; `filterOf` gives each fixture its collision
// filter (which pairs may touch).
std::unique_ptr<b2World> copyWorld(const b2World& source,
                                   const std::function<b2Filter(const b2Fixture&)>& filterOf);

}  // namespace bench
