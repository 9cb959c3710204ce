#pragma once
#include "engine/core/world.h"
#include "engine/platform/haptics.h"

namespace game {

// Short pulses where the device can vibrate, off when the player's setting is (Haptics).
inline constexpr int kJumpPulseMs = 15;
inline constexpr int kHitPulseMs = 60;
inline constexpr int kDeliveryPulseMs = 35;

inline void vibrate(eng::World& w, int milliseconds) {
  if (auto* haptics = eng::platform::Haptics::of(w)) haptics->pulse(milliseconds);
}

}  // namespace game
