#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace eng {

class AudioSource;
namespace audio {
class OpenAlOutput;
}

// Drives every audio source of a world: advances play positions by the frame's real time at the
// start of the frame and hands the sources' state, volume and pitch to the sound device after the
// late hooks. Without a device (headless, no sound card) the same state machine runs silently.
class AudioSystem final : public System {
 public:
  enum class Output {
    None,      // the null device: never opens a sound card
    Default,   // the system's sound device; falls back to None when it cannot open
    Loopback,  // an OpenAL device that renders into memory (tests); None when unsupported
  };
  static AudioSystem& install(World& w, Output output);
  static AudioSystem* of(World& w) { return w.system<AudioSystem>(); }

  explicit AudioSystem(Output output);
  ~AudioSystem() override;

  // Whether a device plays the sources (false for the null device).
  bool hasDevice() const { return out_ != nullptr; }
  std::string deviceName() const;
  // Sources that are playing or paused, or stopped since the last sync.
  std::size_t voiceCount() const { return voices_.size(); }

  // Called by a source that starts playing.
  void track(AudioSource& source);

  // Browsers start audio only after a tap or key press; this resumes the output (nothing on the
  // desktop). The system calls it itself on frames with pointer input; hosts may also call it from
  // their own key or touch handlers.
  void userGesture();

  // Loopback device only: mixes `frames` frames of interleaved stereo float samples at
  // kLoopbackRate. False without a loopback device.
  bool renderLoopback(float* out, int frames);
  static constexpr int kLoopbackRate = 44100;

  void beginFrame(World& w) override;
  void lateFrame(World& w) override;
  void objectDestroyed(SceneObject& obj) override;

 private:
  struct Voice;
  static constexpr std::size_t kReadyVoices = 64;
  void sync(Voice& v);
  void release(Voice& v);
  void dropReleased();

  std::unique_ptr<audio::OpenAlOutput> out_;
  std::vector<std::unique_ptr<Voice>> voices_;
  std::vector<std::unique_ptr<Voice>> spare_;  // released, for reuse
};

}  // namespace eng
