#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite_renderer.h"

namespace game {

// Shared wrap limits of a group of clouds; sits on their common parent.
class CloudsLimits final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "CloudsLimits";
  static void describe(eng::TypeBuilder<CloudsLimits>& t);
  float spawnPos = 0;
  float finalPos = 0;
};

// Drifts a fixed amount of local x per physics step and wraps at the parent's limits.
class Cloud final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "Cloud";
  static void describe(eng::TypeBuilder<Cloud>& t);
  float speed = 0;
  float spawnPos = 0;
  float finalPos = 0;
  void onFirstFrame() override;
  void onStep() override;
};

// Turns a sprite to face its direction of travel.
class BeeFlip final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "BeeFlip";
  static void describe(eng::TypeBuilder<BeeFlip>& t);
  eng::Vec3 prevLoc;
  bool scaleFlip = false;
  float startScaleX = 1;
  float invertedScaleX = -1;
  void onFirstFrame() override;
  void onStep() override;
};

// Swings the local scale between two values on a ping-pong wave.
class PulsingScale final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "PulsingScale";
  static void describe(eng::TypeBuilder<PulsingScale>& t);
  eng::Vec3 pos{1, 1, 1}, pos2{1, 1, 1};
  float speed = 1;
  void onStep() override;
};

// Squash-and-stretch: width and height offsets in opposite directions on a sine wave.
class ScaleNoteAnimation final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "ScaleNoteAnimation";
  static void describe(eng::TypeBuilder<ScaleNoteAnimation>& t);
  float speed = 1;
  float amount = 0;
  float x = 0, y = 0;
  void onStep() override;
};

// Keeps the object's two-point line between two objects.
class LineRend final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "LineRend";
  static void describe(eng::TypeBuilder<LineRend>& t);
  eng::Ref<eng::SceneObject> firstEnd, secondEnd;
  eng::Ref<eng::LineRenderer> lineRnd;
  void onFirstFrame() override { lineRnd.reset(object().find<eng::LineRenderer>()); }
  void onFrame() override;
};

}  // namespace game
