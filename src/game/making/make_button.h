#pragma once
#include "engine/core/component.h"

namespace game {

// The main menu's "Make" entry: opens the level editor.
class MakeButton final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "MakeButton";
  static void describe(eng::TypeBuilder<MakeButton>& t);

  void Make();
};

}  // namespace game
