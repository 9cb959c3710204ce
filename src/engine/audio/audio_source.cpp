/*
 * Keeps a sound's play state and position without touching a device. Starting a clip registers the
 * source with the audio system, which then advances it each frame and copies its state to the
 * device. Stopping only changes the state here; the system releases the voice at its next sync.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"

namespace eng {
namespace {
constexpr float kMaxPitch = 16;
// Frame times summed in float land a hair short of a clip's length.
constexpr float kEndTolerance = 1e-5f;
}  // namespace

AudioSource::~AudioSource() = default;

void AudioSource::play() {
  if (!enabled() || !object().activeInHierarchy() || object().destroyed()) return;
  // Resuming keeps the position and leaves restart unset, so the device carries on too.
  if (state_ == State::Paused && playing_ == clip) {
    state_ = State::Playing;
    return;
  }
  if (!clip || clip->frames() == 0) return;
  playing_ = clip;
  position_ = 0;
  state_ = State::Playing;
  restart = true;
  ++plays_;
  track();
}

void AudioSource::pause() {
  if (state_ == State::Playing) state_ = State::Paused;
}

void AudioSource::stop() {
  state_ = State::Stopped;
  position_ = 0;
  playing_.reset();
}

float AudioSource::effectiveVolume() const {
  return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

float AudioSource::effectivePitch() const {
  return std::isfinite(pitch) ? std::clamp(pitch, 0.0f, kMaxPitch) : 1.0f;
}

void AudioSource::advance(float seconds) {
  if (state_ != State::Playing || !playing_) return;
  const float length = playing_->length();
  position_ += seconds * effectivePitch();
  if (position_ + kEndTolerance < length) return;
  if (loop) {
    // Keeps the overshoot: in a 2 second clip, position 2.2 becomes 0.2.
    position_ = std::fmod(position_, length);
    // A position just short of the end passes fmod unchanged, so it is wrapped by hand.
    if (position_ + kEndTolerance >= length) position_ = 0;
    return;
  }
  stop();
}

void AudioSource::onCreate() {
  if (playOnCreate) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::track() {
  // A set handle means the system already follows this source, as on a replay.
  if (handle) return;
  if (auto* system = AudioSystem::of(world())) system->track(*this);
}

}  // namespace eng
