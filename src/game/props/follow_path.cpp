/*
 * Places the object on the path's first point, then moves it toward the cursor's current point and
 * advances the cursor once it is near. If the first frame finds no usable point, the later steps
 * do nothing.
 */
#include "game/props/follow_path.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace game {

void FollowPath::onFirstFrame() {
  MovementPath* path = MyPath.get();
  if (!path) {
    eng::log::error("Movement Path cannot be null, I must have a path to follow. (" +
                    object().path() + ")");
    return;
  }
  pointInPath = path->GetNextPathPoint();
  // advance() can succeed yet yield no point when the index is out of range, hence both tests.
  hasPoint_ = pointInPath.advance() && pointInPath.current();
  if (!hasPoint_) {
    eng::log::error("A path must have points in it to follow (" + object().path() + ")");
    return;
  }
  object().setPosition(pointInPath.current()->position());
}

void FollowPath::onStep() {
  if (!hasPoint_) return;
  eng::SceneObject* point = pointInPath.current();
  if (!point) return;  // a point object was removed from the level
  const float dt = world().time().deltaTime();
  const eng::Vec3 target = point->position();
  eng::Vec3 pos = object().position();
  if (Type == MoveTowards)
    pos = eng::moveTowards(pos, target, dt * Speed);
  else if (Type == LerpTowards)
    pos = eng::approach(pos, target, dt, Speed);
  object().setPosition(pos);
  const eng::Vec3 d = pos - target;
  // Compares squares: a goal distance of 0.1 is met at a gap of 0.05, as 0.0025 < 0.01. At 0 it is
  // never met.
  if (eng::dot(d, d) < MaxDistanceToGoal * MaxDistanceToGoal) pointInPath.advance();
}

}  // namespace game
