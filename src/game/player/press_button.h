#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/pointer.h"
#include "engine/ui/widgets.h"

namespace game {

// An on-screen control that acts the moment a finger presses it (a jump cannot wait for the
// release, as a click would). Darkens its image while held.
class PressButton final : public eng::Component, public eng::PointerHandler {
 public:
  static constexpr const char* kTypeName = "PressButton";
  static void describe(eng::TypeBuilder<PressButton>& t);

  std::vector<eng::Binding> onPress;
  eng::Color pressedColor{0.75f, 0.75f, 0.75f, 1};

  bool held() const { return held_; }

  void onPointerDown(const eng::PointerEvent& e) override;
  void onPointerUp(const eng::PointerEvent& e) override;
  void onDisable() override;

 private:
  void showHeld(bool held);
  bool held_ = false;
  eng::Color normal_{1, 1, 1, 1};
};

}  // namespace game
