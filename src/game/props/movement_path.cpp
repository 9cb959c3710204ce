/*
 * Steps a cursor along a path. The index and direction are changed on the path itself, while the
 * cursor keeps the point it was given.
 */
#include "game/props/movement_path.h"

namespace game {

bool MovementPath::Cursor::advance() {
  MovementPath* p = path_.get();
  if (ended_ || !p) return false;
  const int count = static_cast<int>(p->PathSequence.size());
  if (count == 0) {
    ended_ = true;
    current_.reset(nullptr);
    return false;
  }
  // The first advance yields the starting index unmoved.
  if (started_ && count > 1) {
    if (p->PathType == linear) {
      if (p->movingTo <= 0)
        p->movementDirection = 1;
      else if (p->movingTo >= count - 1)
        p->movementDirection = -1;
    }
    // Three points run 0, 1, 2, 1, 0 when linear and 0, 1, 2, 0 when looping.
    p->movingTo += p->movementDirection;
    if (p->PathType == loop) {
      if (p->movingTo >= count)
        p->movingTo = 0;
      else if (p->movingTo < 0)
        p->movingTo = count - 1;
    }
  }
  started_ = true;
  // An index authored out of range yields no point.
  const bool inRange = p->movingTo >= 0 && p->movingTo < count;
  current_.reset(inRange ? p->PathSequence[static_cast<std::size_t>(p->movingTo)].get() : nullptr);
  return true;
}

}  // namespace game
