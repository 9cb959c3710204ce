#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/audio/openal_output.h"
#include "engine/input/input.h"

namespace eng {

// A source the system follows, and what the device was last told about it.
struct AudioSystem::Voice {
  Ref<AudioSource> source;
  AudioSource* raw;  // the same source, to clear its handle while it still exists
  unsigned al = 0;   // device source, 0 for the null device or when the device had none left
  ClipRef bound;     // the clip the device source holds
  AudioSource::State synced = AudioSource::State::Stopped;
  float gain = -1, pitch = -1;
  bool loop = false;
};

AudioSystem& AudioSystem::install(World& w, Output output) {
  return w.addSystem(std::make_unique<AudioSystem>(output));
}

AudioSystem::AudioSystem(Output output) {
  if (output != Output::None)
    out_ = audio::OpenAlOutput::open(output == Output::Loopback, kLoopbackRate);
  // Voices for the most sounds a busy level plays at once, made before play, so that the first
  // sounds of a level do not allocate.
  voices_.reserve(kReadyVoices);
  spare_.reserve(kReadyVoices);
  for (std::size_t i = 0; i < kReadyVoices; ++i) spare_.push_back(std::make_unique<Voice>());
}

AudioSystem::~AudioSystem() {
  for (auto& v : voices_) release(*v);
}

std::string AudioSystem::deviceName() const { return out_ ? out_->name() : "null"; }

void AudioSystem::track(AudioSource& source) {
  if (source.handle) return;
  if (spare_.empty()) {
    voices_.push_back(std::make_unique<Voice>());
  } else {
    voices_.push_back(std::move(spare_.back()));
    spare_.pop_back();
    *voices_.back() = Voice{};
  }
  Voice& v = *voices_.back();
  v.source.reset(&source);
  v.raw = &source;
  source.handle = &v;
}

void AudioSystem::userGesture() {
  if (out_) out_->resume();
}

bool AudioSystem::renderLoopback(float* out, int frames) {
  return out_ && out_->render(out, frames);
}

void AudioSystem::beginFrame(World& w) {
  // A browser grants audio only after a finger lifts, so keep asking on every frame with pointer
  // input; resuming a running output does nothing.
  if (const Input* in = Input::of(w); in && !in->pointers().empty()) userGesture();
  const float dt = w.time().realDelta();
  for (auto& v : voices_)
    if (AudioSource* s = v->source.get()) s->advance(dt);
}

void AudioSystem::lateFrame(World&) {
  for (auto& v : voices_) sync(*v);
  dropReleased();
  if (out_) {
    out_->pruneBuffers();
    out_->feedStreams();
  }
}

void AudioSystem::objectDestroyed(SceneObject& obj) {
  // Silence the object's sources now rather than when their memory goes.
  for (auto& v : voices_)
    if (AudioSource* s = v->source.get(); s && &s->object() == &obj) release(*v);
  dropReleased();
}

void AudioSystem::dropReleased() {
  // Live voices keep their order; released ones wait in spare_ for the next sound, so playing
  // sounds does not allocate.
  std::size_t live = 0;
  for (std::size_t i = 0; i < voices_.size(); ++i)
    if (voices_[i]->raw) std::swap(voices_[live++], voices_[i]);
  for (std::size_t i = live; i < voices_.size(); ++i) spare_.push_back(std::move(voices_[i]));
  voices_.resize(live);
}

void AudioSystem::sync(Voice& v) {
  AudioSource* s = v.source.get();
  if (!s || s->state() == AudioSource::State::Stopped) return release(v);
  if (!out_) {
    s->restart = false;
    return;
  }
  if (!v.al) v.al = out_->newSource();
  if (!v.al) return;  // the device is out of sources: this one plays silently
  const bool restart = s->restart || v.bound != s->playingClip();
  s->restart = false;
  if (restart) {
    v.bound = out_->bind(v.al, s->playingClip()) ? s->playingClip() : nullptr;
    v.synced = AudioSource::State::Stopped;
  }
  if (!v.bound) return;
  const float gain = s->effectiveVolume(), pitch = s->effectivePitch();
  if (gain != v.gain || pitch != v.pitch || s->loop != v.loop) {
    out_->setParams(v.al, gain, pitch, s->loop);
    v.gain = gain;
    v.pitch = pitch;
    v.loop = s->loop;
  }
  if (s->state() == v.synced) return;
  if (s->state() == AudioSource::State::Playing)
    out_->play(v.al);
  else
    out_->pause(v.al);
  v.synced = s->state();
}

void AudioSystem::release(Voice& v) {
  if (v.al) out_->deleteSource(v.al);
  v.al = 0;
  v.bound.reset();
  if (v.raw && v.source) {
    v.raw->handle = nullptr;
    v.raw->restart = false;
  }
  v.raw = nullptr;
}

}  // namespace eng
