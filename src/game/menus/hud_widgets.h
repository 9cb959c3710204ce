#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"

namespace game {

// The floating diamonds text: slides in, waits `delay` seconds, sinks while fading out and
// switches its object off. Callers activate the object, then set the text and curCol.
// Shown while game time stands still (a credit in the reload window), it runs its whole cycle
// on real time instead, the same steps at the same rates, so it is seen there too.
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
  void onFrame() override;
  void Hide();
  void Disable();

  // What a caller does to show a change: activates the text's object, then sets its label and
  // its colour to plusCol for a gain or minusCol for a loss.
  static void show(eng::SceneObject& text, const std::string& label, bool gain);

 private:
  void step(float dt);
  bool realTime_ = false;  // this cycle started while game time stood still
  double realClock_ = 0;   // seconds of this cycle so far, in whole steps
  double hiddenAt_ = 0;    // realClock_ when the hiding began
  float realPending_ = 0;  // real time not yet stepped
};

// On the game data object, which outlives scene loads: takes a floating diamonds text over to
// the next scene when the change is made just before a load (the paid restart), since the old
// scene's text goes with its scene at the end of that frame. The next scene's text shows it.
class CarriedCredit final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "CarriedCredit";
  static void describe(eng::TypeBuilder<CarriedCredit>& t);
  std::string label;
  bool gain = true;

  // `from` is the text of the scene that is about to go.
  void carry(eng::SceneObject* from, const std::string& label, bool gain);
  void onFrame() override;

 private:
  eng::Ref<eng::SceneObject> from_;
  bool pending_ = false;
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
