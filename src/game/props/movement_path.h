#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"

namespace game {

// An authored list of points and the rule for walking them. The walking state (movingTo,
// movementDirection) lives here, so every follower of one path advances the same index.
class MovementPath final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "MovementPath";
  static void describe(eng::TypeBuilder<MovementPath>& t);

  enum PathTypes { linear = 0, loop = 1 };

  int PathType = linear;
  int movementDirection = 1;
  int movingTo = 0;
  std::vector<eng::Ref<eng::SceneObject>> PathSequence;

  // The endless sequence of points: the first advance yields PathSequence[movingTo] (or ends
  // at once for an empty path); each later advance applies the traversal rule.
  class Cursor {
   public:
    Cursor() = default;
    explicit Cursor(MovementPath* path) : path_(path) {}
    // False once the sequence has ended (no path or no points).
    bool advance();
    // The point yielded by the last advance. It is kept, not read again from movingTo, so a
    // follower sharing the path keeps heading for its point when another one advances.
    eng::SceneObject* current() const { return current_.get(); }

   private:
    eng::Ref<MovementPath> path_;
    eng::Ref<eng::SceneObject> current_;
    bool started_ = false;
    bool ended_ = false;
  };
  Cursor GetNextPathPoint() { return Cursor(this); }
};

}  // namespace game
