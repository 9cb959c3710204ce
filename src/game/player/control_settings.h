#pragma once

namespace eng::platform {
class Prefs;
}

namespace game {

// How the player wants the on-screen controls: kept in the preference store under keys of
// their own (docs/settings.md), never in the save file. The defaults are the authored layout.
struct ControlSettings {
  static constexpr int kMinSize = 80, kMaxSize = 140;  // percent of the authored size
  static constexpr int kMinOpacity = 30, kMaxOpacity = 100;

  int size = 100;
  int opacity = 100;
  bool leftHanded = false;   // the joystick on the right, the jump button on the left
  bool followThumb = false;  // a press in the joystick's half brings the ring under the finger
  bool vibration = true;

  // The stored settings; absent keys give the defaults, stored values out of range are clamped.
  static ControlSettings load(eng::platform::Prefs& prefs);
  // Stores every setting (clamped).
  void store(eng::platform::Prefs& prefs) const;
  ControlSettings clamped() const;
  float scale() const { return static_cast<float>(size) / 100.0f; }
  float alpha() const { return static_cast<float>(opacity) / 100.0f; }
  bool operator==(const ControlSettings&) const = default;
};

// The preference-store keys.
inline constexpr const char* kControlSizeKey = "controls.size";
inline constexpr const char* kControlOpacityKey = "controls.opacity";
inline constexpr const char* kLeftHandedKey = "controls.leftHanded";
inline constexpr const char* kFollowThumbKey = "controls.followThumb";
inline constexpr const char* kVibrationKey = "controls.vibration";

}  // namespace game
