#pragma once
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace eng {

// Plays one clip at a time. The fields may be changed at any moment; the device follows them
// once per frame. Play position and the end of a clip are kept here, the same with or without a
// sound device: the audio system advances them by the frame's real (unscaled) time, so sounds run
// on and finish while the game's time scale is 0.
class AudioSource final : public Component {
 public:
  static constexpr const char* kTypeName = "AudioSource";
  static void describe(TypeBuilder<AudioSource>& t);

  ClipRef clip;
  float volume = 1;  // 0..1
  float pitch = 1;   // playback speed; a clip lasts length / pitch seconds
  bool loop = false;
  bool playOnCreate = false;

  // Starts the clip from the beginning, also when it is playing; resumes it when paused (unless
  // the clip was changed meanwhile). Does nothing without a clip or on a disabled source or an
  // inactive object.
  void play();
  void pause();
  void stop();
  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  // Seconds into the clip.
  float playbackTime() const { return position_; }
  // How many times play() started the clip (for tests and the soak checks).
  int playCount() const { return plays_; }
  // The clip being played or paused (null when stopped).
  const ClipRef& playingClip() const { return playing_; }
  // The volume and pitch the device uses: volume clamped to 0..1, pitch to 0..16 (1 when not a
  // number).
  float effectiveVolume() const;
  float effectivePitch() const;

  void onCreate() override;
  void onDisable() override;
  ~AudioSource() override;

  // Audio-system bookkeeping.
  enum class State { Stopped, Playing, Paused };
  State state() const { return state_; }
  void advance(float seconds);  // moves the play position; ends a non-looping clip
  void* handle = nullptr;       // the audio system's voice while tracked
  bool restart = false;         // play() asked for a restart since the last device sync

 private:
  void track();

  State state_ = State::Stopped;
  float position_ = 0;
  int plays_ = 0;
  ClipRef playing_;
};

}  // namespace eng
