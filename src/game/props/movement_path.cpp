#include "game/props/movement_path.h"

#include "engine/core/reflect.h"

namespace game {

void MovementPath::describe(eng::TypeBuilder<MovementPath>& t) {
  t.field("PathType", &MovementPath::PathType)
      .field("movementDirection", &MovementPath::movementDirection)
      .field("movingTo", &MovementPath::movingTo)
      .field("PathSequence", &MovementPath::PathSequence);
}

bool MovementPath::Cursor::advance() {
  MovementPath* p = path_.get();
  if (ended_ || !p) return false;
  const int count = static_cast<int>(p->PathSequence.size());
  if (!started_) {
    started_ = true;
    if (count == 0) {
      ended_ = true;
      return false;
    }
    return true;
  }
  if (count == 0) {
    ended_ = true;
    return false;
  }
  if (count == 1) return true;
  if (p->PathType == linear) {
    if (p->movingTo <= 0)
      p->movementDirection = 1;
    else if (p->movingTo >= count - 1)
      p->movementDirection = -1;
  }
  p->movingTo += p->movementDirection;
  if (p->PathType == loop) {
    if (p->movingTo >= count)
      p->movingTo = 0;
    else if (p->movingTo < 0)
      p->movingTo = count - 1;
  }
  return true;
}

eng::SceneObject* MovementPath::Cursor::current() const {
  MovementPath* p = path_.get();
  if (!p || ended_ || !started_) return nullptr;
  const int count = static_cast<int>(p->PathSequence.size());
  if (p->movingTo < 0 || p->movingTo >= count) return nullptr;  // index set out of range
  return p->PathSequence[static_cast<std::size_t>(p->movingTo)].get();
}

}  // namespace game
