#pragma once
#include <array>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/ui/pointer.h"
#include "game/player/control_settings.h"

namespace eng {
class Image;
class UiRect;
}  // namespace eng

namespace game {

// Lays the play scene's joystick and jump button out as the player's control settings ask:
// their size and side and opacity, touch areas a quarter of their size beyond their pictures,
// and the ring that comes to the thumb. While keys or a gamepad were used last, the controls
// fade out; the first touch brings them back and acts as a touch.
class OnScreenControls final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "OnScreenControls";
  static void describe(eng::TypeBuilder<OnScreenControls>& t);

  eng::Ref<eng::SceneObject> joystick;    // the LeftJoystick's object; its child "TouchArea"
  eng::Ref<eng::SceneObject> jumpButton;  // its child "TouchArea"
  // A catcher behind the controls that takes presses in the joystick's half of the usable area
  // while the ring follows the thumb.
  eng::Ref<eng::SceneObject> thumbArea;
  float fadeSeconds = 0.3f;  // from shown to faded out and back

  // The settings in use: loaded as the scene starts and again whenever the stored ones change
  // (the pause window's controls page), so a change shows at once.
  const ControlSettings& settings() const { return settings_; }
  // 1 while touch is the last input, going to 0 while keys or a gamepad are.
  float shown() const { return shown_; }

  void onCreate() override;
  void onLateFrame() override;

 private:
  // A rectangle's authored layout, for laying it out again from scratch.
  struct Authored {
    eng::UiRect* rect = nullptr;
    eng::Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  };
  struct Control {
    eng::SceneObject* object = nullptr;
    std::vector<std::pair<eng::Image*, float>> images;  // and their authored alphas
    Authored own;
    std::vector<Authored> parts;  // the children's rectangles, but the touch area's
  };
  void remember();
  void apply();
  void follow();
  void placeTouchAreas();
  void placeThumbArea();
  void fade();
  ControlSettings settings_;
  float shown_ = 1;
  bool touchedLast_ = true;
  std::array<Control, 2> controls_;
  eng::Vec3 stickPlaces_{0, 0, 0};  // the joystick's authored posLeft, posRight, posDown
};

class LeftJoystick;

// The catcher behind the controls while the ring follows the thumb: a press brings the ring's
// centre under the finger and is then the joystick's own press, drag and release.
class ThumbArea final : public eng::Component, public eng::PointerHandler {
 public:
  static constexpr const char* kTypeName = "ThumbArea";
  static void describe(eng::TypeBuilder<ThumbArea>& t);
  eng::Ref<LeftJoystick> joystick;

  void onPointerDown(const eng::PointerEvent& e) override;
  void onPointerDrag(const eng::PointerEvent& e) override;
  void onPointerUp(const eng::PointerEvent& e) override;
};

}  // namespace game
