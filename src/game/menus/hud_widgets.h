#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"

namespace game {

// The floating diamonds text: slides in, waits `delay` seconds, sinks while fading out and
// switches its object off. Callers activate the object, then set the text and curCol.
class DiamondsAdded final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "DiamondsAdded";
  static void describe(eng::TypeBuilder<DiamondsAdded>& t);
  eng::Ref<eng::Text> txt;
  float delay = 1;
  bool disappear = false;
  eng::ByteColor plusCol, minusCol, curCol;

  void onEnable() override;
  void onStep() override;
  void Hide();
  void Disable();
};

// A star image shown once the level controller's star count reaches curStar.
class StarsAnim final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "StarsAnim";
  static void describe(eng::TypeBuilder<StarsAnim>& t);
  eng::Ref<eng::SceneObject> mainCam;
  int curStar = 1;
  eng::Ref<eng::Image> spr;
  void onEnable() override;
  void onFrame() override;
};

// An image that fades out and then removes its object. With fadeIn set it first waits
// delayFadeIn seconds, fades in, and fades out delayFadeOut seconds after reaching full alpha.
class Fade final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "Fade";
  static void describe(eng::TypeBuilder<Fade>& t);
  float delayFadeOut = 0;
  bool startFadeOut = false;
  bool startFadeIn = false;
  float delayFadeIn = 0;
  bool fadeIn = false;

  void onFirstFrame() override;
  void onStep() override;
  void ActivateFadeOut();
  void ActivateFadeIn();
};

// Draws the reward multiplier, 2 or 4 (one chance in five), each time its object is enabled.
class MultRandom final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "MultRandom";
  static void describe(eng::TypeBuilder<MultRandom>& t);
  int mult = 2;
  void onEnable() override { mult = world().random().range(0, 5) == 1 ? 4 : 2; }
};

}  // namespace game
