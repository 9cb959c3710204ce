#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/widgets.h"

namespace game {

// A keyboard key standing in for an on-screen control (desktop): the frame the key goes down,
// its bindings are called, as a click of the control would.
class KeyShortcut final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "KeyShortcut";
  static void describe(eng::TypeBuilder<KeyShortcut>& t);

  std::string key = "escape";
  std::vector<eng::Binding> onPress;

  void onFrame() override;
};

}  // namespace game
