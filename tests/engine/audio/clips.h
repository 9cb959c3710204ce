/*
 * Makes test sounds in two forms: finished clips built directly in memory, and WAV images
 * assembled byte by byte for the parser to read. The byte writers append to the end of a vector in
 * little-endian order, so the order of calls is the layout of the image. A whole image comes from
 * a format body and sample bytes, each framed as a chunk and then wrapped in the RIFF header.
 * Tests that need an odd or broken image call the same pieces themselves and change the bytes
 * between steps.
 */
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

// Clips and WAV images made in code for the audio tests.
namespace clips {

// A mono sine tone.
inline std::shared_ptr<eng::AudioClip> sine(float hz, float seconds, int rate = 44100,
                                            float amplitude = 0.5f) {
  auto c = std::make_shared<eng::AudioClip>();
  c->sampleRate = rate;
  c->channels = 1;
  // The fraction of a frame is dropped: 0.05 s at 44100 Hz gives 2205 frames.
  c->samples.resize(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < c->samples.size(); ++i)
    c->samples[i] = static_cast<std::int16_t>(
        std::lround(amplitude * 32767 * std::sin(2 * M_PI * hz * static_cast<double>(i) / rate)));
  return c;
}

// Silence of an exact length (timing tests).
inline std::shared_ptr<eng::AudioClip> silence(std::size_t frames, int rate = 1000) {
  auto c = std::make_shared<eng::AudioClip>();
  c->sampleRate = rate;
  // At the default rate a frame lasts 1 ms, so 250 frames are 0.25 s.
  c->samples.assign(frames, 0);
  return c;
}

inline void put16(std::vector<std::uint8_t>& b, unsigned v) {
  b.push_back(v & 0xff);
  b.push_back((v >> 8) & 0xff);
}
inline void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  put16(b, v & 0xffff);
  put16(b, v >> 16);
}
// The id must have at least four characters, as exactly four are copied. Passing `declared` makes
// the size field disagree with the body; UINT32_MAX stands for the real size, so it can't itself
// be declared.
inline void chunk(std::vector<std::uint8_t>& b, const char* id,
                  const std::vector<std::uint8_t>& body, std::uint32_t declared = UINT32_MAX) {
  b.insert(b.end(), id, id + 4);
  put32(b, declared == UINT32_MAX ? static_cast<std::uint32_t>(body.size()) : declared);
  b.insert(b.end(), body.begin(), body.end());
  // Chunks start on even offsets. The pad byte is not counted in the size: a 3-byte body declares
  // 3 but takes 12 bytes with its header.
  if (body.size() & 1) b.push_back(0);
}
inline std::vector<std::uint8_t> fmtBody(unsigned tag, unsigned channels, std::uint32_t rate,
                                         unsigned bits) {
  std::vector<std::uint8_t> f;
  // Bytes per frame: stereo at 16 bits gives 4. The division drops a remainder, so 12-bit mono
  // gives 1.
  const unsigned align = channels * bits / 8;
  put16(f, tag);
  put16(f, channels);
  put32(f, rate);
  put32(f, rate * align);
  put16(f, align);
  put16(f, bits);
  return f;
}
// RIFF/WAVE around the given chunks.
inline std::vector<std::uint8_t> riff(const std::vector<std::uint8_t>& chunks) {
  std::vector<std::uint8_t> b{'R', 'I', 'F', 'F'};
  // The RIFF size counts the "WAVE" tag but not the eight bytes before it.
  put32(b, static_cast<std::uint32_t>(chunks.size() + 4));
  b.insert(b.end(), {'W', 'A', 'V', 'E'});
  b.insert(b.end(), chunks.begin(), chunks.end());
  return b;
}
inline std::vector<std::uint8_t> wav(unsigned tag, unsigned channels, std::uint32_t rate,
                                     unsigned bits, const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> c;
  chunk(c, "fmt ", fmtBody(tag, channels, rate, bits));
  chunk(c, "data", data);
  return riff(c);
}
inline std::vector<std::uint8_t> pcm16(const std::vector<std::int16_t>& samples) {
  std::vector<std::uint8_t> d;
  for (auto s : samples) put16(d, static_cast<std::uint16_t>(s));
  return d;
}

}  // namespace clips
