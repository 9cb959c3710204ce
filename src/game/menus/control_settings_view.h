#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/player/control_settings.h"

namespace eng {
class Image;
class Slider;
class Text;
class UiRect;
}  // namespace eng

namespace game {

// The control settings of the menu's settings view, below the volume sliders: two sliders
// (size, opacity), three switches (left-handed, the ring that follows the thumb, vibration) and
// a small screen that previews the controls as they will be in play. Every change is stored at
// once.
class ControlSettingsView final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "ControlSettingsView";
  static void describe(eng::TypeBuilder<ControlSettingsView>& t);

  eng::Ref<eng::Slider> sizeSlider;     // 80 to 140
  eng::Ref<eng::Slider> opacitySlider;  // 30 to 100
  eng::Ref<eng::Text> sizeText, opacityText;
  eng::Ref<eng::Image> leftHandedCheck, followThumbCheck, vibrationCheck;  // shown when on
  eng::Ref<eng::UiRect> previewJoystick, previewJump;

  const ControlSettings& settings() const { return settings_; }
  void ToggleLeftHanded();
  void ToggleFollowThumb();
  void ToggleVibration();

  void onEnable() override;
  void onFrame() override;

 private:
  void change(const ControlSettings& s);
  void showPreview();
  ControlSettings settings_;
  struct Authored {
    eng::Vec2 anchor{0, 0}, pivot{0.5f, 0.5f}, position{0, 0}, size{0, 0};
    float alpha = 1;
  };
  Authored joystick_, jump_;
  bool authored_ = false;
};

}  // namespace game
