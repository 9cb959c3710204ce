#pragma once
#include <cstdint>
#include <string>

namespace eng::audio {

// A thin wrapper over the Vorbis decoder from Debian's libstb-dev (vorbis_decoder.cpp), which is
// built without this project's warning flags.
class VorbisStream {
 public:
  VorbisStream() = default;
  VorbisStream(const VorbisStream&) = delete;
  VorbisStream& operator=(const VorbisStream&) = delete;
  ~VorbisStream();

  // From the start of `data`, which must outlive the stream; an open stream is closed first.
  bool open(const std::uint8_t* data, int size, std::string& error);
  int channels() const { return channels_; }
  int rate() const { return rate_; }
  long long lengthInFrames() const;
  // Up to `capacity` interleaved samples; the frames read, 0 at the end, -1 on damaged data.
  int read(std::int16_t* out, int capacity);

 private:
  void* v_ = nullptr;
  int channels_ = 0, rate_ = 0;
};

}  // namespace eng::audio
