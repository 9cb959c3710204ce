#pragma once
#include <functional>

#include "engine/core/world.h"

namespace eng::platform {

// Short vibration pulses: the browser's vibration interface on the web, and whatever output the
// app connects (the rumble of every open gamepad on the desktop). Switched off, a pulse does
// nothing; headless runs only count them.
class Haptics final : public System {
 public:
  static Haptics* of(World& w) { return w.system<Haptics>(); }
  static Haptics& install(World& w);

  void setEnabled(bool on) { enabled_ = on; }
  bool enabled() const { return enabled_; }
  void pulse(int milliseconds);
  // Pulses sent since the start (what tests and replays can see of them).
  int pulses() const { return pulses_; }
  int lastPulse() const { return last_; }
  void setOutput(std::function<void(int milliseconds)> output) { output_ = std::move(output); }

 private:
  std::function<void(int)> output_;
  bool enabled_ = true;
  int pulses_ = 0, last_ = 0;
};

}  // namespace eng::platform
