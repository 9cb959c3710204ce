#include "game/player/control_settings.h"

#include <algorithm>

#include "engine/platform/prefs.h"

namespace game {

namespace {

int stored(eng::platform::Prefs& prefs, const char* key, int otherwise) {
  return prefs.has(key) ? prefs.getInt(key) : otherwise;
}

}  // namespace

ControlSettings ControlSettings::load() {
  auto& prefs = eng::platform::Prefs::get();
  const ControlSettings d;
  ControlSettings s;
  s.size = stored(prefs, kControlSizeKey, d.size);
  s.opacity = stored(prefs, kControlOpacityKey, d.opacity);
  // Switches hold 0 or 1; anything else counts as on.
  s.leftHanded = stored(prefs, kLeftHandedKey, d.leftHanded) != 0;
  s.followThumb = stored(prefs, kFollowThumbKey, d.followThumb) != 0;
  s.vibration = stored(prefs, kVibrationKey, d.vibration) != 0;
  return s.clamped();
}

void ControlSettings::store() const {
  const ControlSettings s = clamped();
  auto& prefs = eng::platform::Prefs::get();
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
