/*
 * Turns a prop's state changes, motion or contacts into sound, with the text in `when` choosing
 * which callback acts. The step compares the watched object with what the previous step stored,
 * and the first frame fills that store so the starting state makes no sound. The distance test
 * gates every sound but the touch one.
 */
#include "game/props/prop_sound.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"

namespace game {

namespace {
// Motion below this (world units in a physics step) is a standstill, not a change of way.
constexpr float kStill = 1e-4f;
}  // namespace

void PropSound::onFirstFrame() {
  wasOn_ = watchedOn();
  last_ = watchedAt();
}

// No watched object counts as off; an active one without a collider counts as on.
bool PropSound::watchedOn() const {
  const eng::SceneObject* o = watch.get();
  if (!o || !o->activeInHierarchy()) return false;
  const auto* c = o->find<eng::Collider>();
  return !c || c->enabled();
}

eng::Vec3 PropSound::watchedAt() const {
  const eng::SceneObject* o = watch.get();
  return o ? o->position() : eng::Vec3{};
}

bool PropSound::inHearing() {
  if (!player_) player_.reset(world().findWithTag("Player"));
  const eng::SceneObject* pl = player_.get();
  if (!pl) return false;
  const eng::Vec3 d = pl->position() - object().position();
  // The range is a square: at 12, a player 12 across and 12 up still hears it.
  return std::fabs(d.x) <= hearing && std::fabs(d.y) <= hearing;
}

void PropSound::play(bool anywhere) {
  if (auto* s = object().find<eng::AudioSource>(); s && (anywhere || inHearing())) s->play();
}

void PropSound::onStep() {
  if (when == "on" || when == "off") {
    const bool on = watchedOn();
    if (on != wasOn_ && on == (when == "on")) play();
    // Stored even when out of hearing, so coming into range later does not sound an old change.
    wasOn_ = on;
  } else if (when == "turn" || when == "rise") {
    const eng::Vec3 now = watchedAt();
    const float moved[2] = {now.x - last_.x, now.y - last_.y};
    last_ = now;
    bool sound = false;
    for (int a = 0; a < 2; ++a) {
      // A standstill keeps the old direction, so pausing and going on the same way is neither a
      // turn nor a new rise.
      if (std::fabs(moved[a]) < kStill) continue;
      const int way = moved[a] > 0 ? 1 : -1;
      if (when == "turn")
        sound |= way_[a] != 0 && way != way_[a];
      else if (a == 1)
        sound |= way == 1 && way_[a] != 1;
      // 0 means no motion seen yet: the first motion is no turn, but a first upward one is a rise.
      way_[a] = way;
    }
    if (sound) play();
  }
}

// A loop follows the player in and out of hearing, and is still while the game stands still.
void PropSound::onFrame() {
  if (when != "near") return;
  auto* s = object().find<eng::AudioSource>();
  if (!s) return;
  const bool want = world().time().timeScale() > 0 && inHearing();
  if (want && !s->isPlaying()) {
    s->loop = true;
    s->play();
  } else if (!want && s->isPlaying()) {
    s->pause();
  }
}

void PropSound::onTriggerEnter(eng::Collider& other) {
  if (when == "touch" && other.object().compareTag("Player")) play(true);
}

}  // namespace game
