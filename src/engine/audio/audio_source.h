#pragma once
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace eng {

// Plays one clip at a time. The fields may be changed at any moment; the device follows.
class AudioSource : public Component {
 public:
  static constexpr const char* kTypeName = "AudioSource";
  static void describe(TypeBuilder<AudioSource>& t);

  ClipRef clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool playOnCreate = false;

  // Starts the clip from the beginning (or resumes it when paused).
  void play();
  void pause();
  void stop();
  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  // Seconds into the clip.
  float playbackTime() const { return position_; }
  // How many times play() started the clip (for tests and the soak checks).
  int playCount() const { return plays_; }

  void onCreate() override;
  void onDisable() override;
  ~AudioSource() override;

  // Audio-system bookkeeping.
  enum class State { Stopped, Playing, Paused };
  State state() const { return state_; }
  void advance(float seconds);  // moves the play position; ends a non-looping clip
  void* handle = nullptr;
  bool restart = false;  // play() asked for a restart since the last device sync

 private:
  State state_ = State::Stopped;
  float position_ = 0;
  int plays_ = 0;
};

}  // namespace eng
