#include "game/player/control_settings.h"

#include <algorithm>

#include "engine/platform/prefs.h"

namespace game {

namespace {

int stored(eng::platform::Prefs& prefs, const std::string& key, int otherwise) {
  return prefs.has(key) ? prefs.getInt(key) : otherwise;
}

}  // namespace

ControlSettings ControlSettings::load(eng::platform::Prefs& prefs) {
  // The keys as strings made once: the controls read these every frame, and a key made from
  // its text at every read allocates.
  static const std::string size = kControlSizeKey, opacity = kControlOpacityKey,
                           leftHanded = kLeftHandedKey, followThumb = kFollowThumbKey,
                           vibration = kVibrationKey;
  const ControlSettings d;
  ControlSettings s;
  s.size = stored(prefs, size, d.size);
  s.opacity = stored(prefs, opacity, d.opacity);
  // Switches hold 0 or 1; anything else counts as on.
  s.leftHanded = stored(prefs, leftHanded, d.leftHanded) != 0;
  s.followThumb = stored(prefs, followThumb, d.followThumb) != 0;
  s.vibration = stored(prefs, vibration, d.vibration) != 0;
  return s.clamped();
}

void ControlSettings::store(eng::platform::Prefs& prefs) const {
  const ControlSettings s = clamped();
  prefs.setInt(kControlSizeKey, s.size);
  prefs.setInt(kControlOpacityKey, s.opacity);
  prefs.setInt(kLeftHandedKey, s.leftHanded);
  prefs.setInt(kFollowThumbKey, s.followThumb);
  prefs.setInt(kVibrationKey, s.vibration);
}

ControlSettings ControlSettings::clamped() const {
  ControlSettings s = *this;
  s.size = std::clamp(size, kMinSize, kMaxSize);
  s.opacity = std::clamp(opacity, kMinOpacity, kMaxOpacity);
  return s;
}

}  // namespace game
