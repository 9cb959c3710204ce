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
  explicit OpenAlOutput(Key);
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
  // the samples. A streamed clip gets a decoder of its own on the source, from its start.
  bool bind(unsigned source, const ClipRef& clip);
  void setParams(unsigned source, float gain, float pitch, bool loop);
  void play(unsigned source);  // from the start, or on from a pause
  void pause(unsigned source);
  void stop(unsigned source);
  // Frees the buffers of clips that no longer exist.
  void pruneBuffers();
  // Once a frame: decodes the next part of every streamed clip into the buffers the device has
  // played, and restarts a stream the device ran dry of.
  void feedStreams();

  bool render(float* out, int frames);
  void resume();

 private:
  struct Buffer {
    std::weak_ptr<const AudioClip> clip;
    const AudioClip* key;
    unsigned id;
  };
  struct Stream;
  void makeCurrent();
  Stream* streamOf(unsigned source);
  void dropStream(unsigned source);
  // Decodes into `buffer` and queues it; false at the stream's end.
  bool fill(Stream& s, unsigned buffer);

  void* device_ = nullptr;   // ALCdevice*
  void* context_ = nullptr;  // ALCcontext*
  bool loopback_ = false;
  std::string name_;
  std::vector<Buffer> buffers_;
  std::vector<std::unique_ptr<Stream>> streams_;
  std::vector<std::int16_t> decoded_;  // one buffer's samples, reused
};

}  // namespace eng::audio
