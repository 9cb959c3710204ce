#pragma once
#include <string>

#include "engine/core/component.h"

namespace game {

// On the root of a level made in the game: its share code, the source the editor opens it from
// again. The level plays from the rest of the file; nothing reads this while it plays.
class MadeLevel final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "MadeLevel";
  static void describe(eng::TypeBuilder<MadeLevel>& t);

  std::string code;
};

}  // namespace game
