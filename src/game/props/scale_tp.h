#pragma once
#include "engine/core/component.h"

namespace game {

// The player's teleport effect: shrinks the visual (child 0) to nothing for 0.4 s, grows it
// back to its authored scale for 0.4 s, then switches itself off.
class ScaleTP final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "ScaleTP";
  static void describe(eng::TypeBuilder<ScaleTP>& t);

  bool scaleUp = false;  // false while shrinking, true while growing back

  void Up();
  void Hide();

  void onEnable() override;
  void onStep() override;
};

}  // namespace game
