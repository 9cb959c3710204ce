#pragma once
// The OpenAL side of the audio system; the engine's own code never sees an OpenAL header.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace eng::audio {

class OpenAlOutput {
  struct Key {};  // only open() constructs

 public:
  explicit OpenAlOutput(Key) {}
  // Opens the system's device, or a loopback device rendering stereo float at `loopbackRate`;
  // null (with the reason logged) when none opens.
  static std::unique_ptr<OpenAlOutput> open(bool loopback, int loopbackRate);
  ~OpenAlOutput();
  OpenAlOutput(const OpenAlOutput&) = delete;
  OpenAlOutput& operator=(const OpenAlOutput&) = delete;

  const std::string& name() const { return name_; }

  // A non-positional source; 0 when the device has none left.
  unsigned newSource();
  void deleteSource(unsigned source);
  // Binds the clip's buffer (made on first use) to a stopped source; false if the device refused
  // the samples.
  bool bind(unsigned source, const ClipRef& clip);
  void setParams(unsigned source, float gain, float pitch, bool loop);
  void play(unsigned source);  // from the start, or on from a pause
  void pause(unsigned source);
  void stop(unsigned source);
  // Frees the buffers of clips that no longer exist.
  void pruneBuffers();

  bool render(float* out, int frames);
  void resume();

 private:
  struct Buffer {
    std::weak_ptr<const AudioClip> clip;
    const AudioClip* key;
    unsigned id;
  };
  void makeCurrent();

  void* device_ = nullptr;   // ALCdevice*
  void* context_ = nullptr;  // ALCcontext*
  bool loopback_ = false;
  std::string name_;
  std::vector<Buffer> buffers_;
};

}  // namespace eng::audio
