#pragma once
#include <optional>

#include "engine/core/handle.h"
#include "engine/core/world.h"

namespace game {

class SaveData;

// The world's game data: the SaveData that registered first (its object outlives scene loads)
// and the level chosen for it on the command line or by a replay. Each world has its own, so a
// second world never finds the first one's progress.
class GameData final : public eng::System {
 public:
  // Added to the world at first use.
  static GameData& of(eng::World& world);

  eng::Ref<SaveData> registered;  // empty until one registers, and again once it is destroyed
  std::optional<int> startLevel;
};

}  // namespace game
