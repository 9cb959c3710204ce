#pragma once
// The level being edited, kept by the world across the scene loads of a play-test, so the
// editor comes back to it with its undo history.
#include <optional>

#include "engine/core/world.h"
#include "game/making/plan_editor.h"

namespace game::making {

class MakeSession final : public eng::System {
 public:
  static MakeSession& of(eng::World& world) {
    if (MakeSession* s = world.system<MakeSession>()) return *s;
    return world.addSystem(std::make_unique<MakeSession>());
  }
  std::optional<PlanEditor> editor;
};

}  // namespace game::making
