#pragma once

namespace eng {

class World;
namespace detail {
class WorldCore;
}

// Game time. The clock is scaled game time; inside physics-step hooks it is the step's time
// and the time step is the fixed step.
class Time {
 public:
  float clock() const { return static_cast<float>(inStep_ ? stepClock_ : clock_); }
  double clockExact() const { return inStep_ ? stepClock_ : clock_; }
  float deltaTime() const { return inStep_ ? static_cast<float>(fixedStep_) : dt_; }
  float frameDelta() const { return dt_; }
  float realDelta() const { return realDt_; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  float fixedStep() const { return static_cast<float>(fixedStep_); }
  void setFixedStep(double s) { fixedStep_ = s > 0 ? s : fixedStep_; }
  bool inStep() const { return inStep_; }
  long long frameCount() const { return frames_; }
  // The host holds the game (a screen held upright): frames draw, game hooks do not run.
  bool held() const { return held_; }

 private:
  friend class World;
  friend class detail::WorldCore;
  double clock_ = 0, stepClock_ = 0, accumulator_ = 0, fixedStep_ = 0.02;
  float dt_ = 0, realDt_ = 0, timeScale_ = 1;
  bool inStep_ = false;
  bool held_ = false;
  long long frames_ = 0;
};

}  // namespace eng
