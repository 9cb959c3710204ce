/*
 * Runs small HUD effects: a floating diamonds text, its hand-over across a scene load, star images
 * and a fading image. A DiamondsAdded cycle goes through step() either way: onStep() and delayed
 * calls drive it while game time runs, onFrame() and its own clock when it began with time
 * stopped. CarriedCredit holds a change until the old text is gone, then shows it through
 * DiamondsAdded::show().
 */
#include "game/menus/hud_widgets.h"

#include <algorithm>

#include "game/common/hub.h"
#include "game/common/visual.h"
#include "game/play/current_level.h"
#include "game/play/game_master.h"

namespace game {

void DiamondsAdded::onEnable() {
  disappear = false;
  txt.reset(object().find<eng::Text>());
  // Chosen once for the cycle, so a time scale that changes midway does not switch it to the other
  // clock.
  realTime_ = world().time().timeScale() == 0;
  realClock_ = hiddenAt_ = 0;
  realPending_ = 0;
  // Delayed calls wait while game time stands still; the frame hook times such a cycle.
  if (!realTime_) invoke(&DiamondsAdded::Hide, delay);
  if (eng::Text* t = txt.get()) {
    eng::Color c = eng::toColor(curCol);
    c.a = 0;
    t->color = c;
  }
  object().setLocalPosition({-348.79f, 0, 0});
}

void DiamondsAdded::onStep() {
  if (!realTime_) step(world().time().deltaTime());
}

void DiamondsAdded::onFrame() {
  if (!realTime_) return;
  const eng::Time& time = world().time();
  const float fixed = time.fixedStep();
  // A long stall counts as the game's frames do: a third of a second at most.
  realPending_ += std::min(time.realDelta(), 1.0f / 3.0f);
  // The 1e-7 lets a sum that rounding left just short of a whole step count as one. realTime_ is
  // tested again on each pass because Disable() clears it inside the loop.
  while (realPending_ + 1e-7f >= fixed && realTime_) {
    realPending_ -= fixed;
    realClock_ += fixed;
    step(fixed);
    if (!disappear && realClock_ >= delay)
      Hide();
    else if (disappear && realClock_ >= hiddenAt_ + 2.0)
      Disable();
  }
}

void DiamondsAdded::step(float dt) {
  eng::Vec3 p = object().localPosition();
  std::uint8_t alpha = 255;
  if (!disappear) {
    p.y = eng::approach(p.y, -90.0f, dt, 2.5f);
  } else {
    // The target is 200 below the current height each time, so the text keeps sinking instead of
    // settling at a fixed spot.
    p.y = eng::approach(p.y, p.y - 200.0f, dt, 0.5f);
    alpha = 0;
  }
  object().setLocalPosition(p);
  if (eng::Text* t = txt.get()) {
    const eng::ByteColor from = eng::toByteColor(t->color);
    const eng::ByteColor to{curCol.r, curCol.g, curCol.b, alpha};
    // A step of 0.02 seconds moves the colour 4 percent of the way to its target.
    t->color = eng::toColor(eng::lerpBytes(from, to, eng::clamp01(2 * dt)));
  }
}

void DiamondsAdded::Hide() {
  disappear = true;
  hiddenAt_ = realClock_;
  if (!realTime_) invoke(&DiamondsAdded::Disable, 2.0f);
}

void DiamondsAdded::Disable() {
  disappear = false;
  realTime_ = false;
  object().setActive(false);
}

void DiamondsAdded::show(eng::SceneObject& text, const std::string& label, bool gain) {
  text.setActive(true);
  if (eng::Text* t = text.find<eng::Text>()) t->text = label;
  // step() reads curCol anew each time, so a colour set after the activation still takes hold.
  if (DiamondsAdded* d = text.find<DiamondsAdded>()) d->curCol = gain ? d->plusCol : d->minusCol;
}

void CarriedCredit::carry(eng::SceneObject* from, const std::string& text, bool isGain) {
  from_.reset(from);
  label = text;
  gain = isGain;
  pending_ = true;
}

void CarriedCredit::onFrame() {
  // The old scene's text reads as gone once the load has happened.
  if (!pending_ || from_) return;
  const GameMaster* gm = levelController(world());
  // pending_ is still set here, so the credit waits through frames that have no level controller.
  if (!gm) return;
  pending_ = false;
  if (eng::SceneObject* text = gm->diamondsAdded.get()) DiamondsAdded::show(*text, label, gain);
}

void StarsAnim::onEnable() {
  mainCam.reset(findHub(world()));
  spr.reset(object().find<eng::Image>());
}

void StarsAnim::onFrame() {
  const GameMaster* gm = mainCam.find<GameMaster>();
  if (eng::Image* img = spr.get()) img->setEnabled(gm && gm->starsCount >= curStar);
}

void Fade::onFirstFrame() {
  if (!fadeIn)
    startFadeOut = true;
  else
    invoke(&Fade::ActivateFadeIn, delayFadeIn);
}

void Fade::ActivateFadeOut() {
  startFadeOut = true;
  startFadeIn = false;
}

void Fade::ActivateFadeIn() {
  // A fade-out that has already begun wins over a delayed fade-in.
  if (!startFadeOut) startFadeIn = true;
}

void Fade::onStep() {
  eng::SceneObject& o = object();
  if (!visual::has(o)) return;
  eng::Color c = visual::color(o);
  if (startFadeOut) {
    // From full alpha this takes 34 steps: after 33 about 0.01 is left, and the next one goes
    // below 0 and removes the object.
    c.a -= 0.03f;
    visual::setColor(o, c);
    if (c.a <= 0) world().destroy(o);
  } else if (startFadeIn) {
    c.a += 0.03f;
    visual::setColor(o, c);
    if (c.a >= 1) invoke(&Fade::ActivateFadeOut, delayFadeOut);
  }
}

}  // namespace game
