#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace eng::audio {

// Decodes an Ogg Vorbis image (mono or stereo) to 16-bit PCM; null with `error` set when it is
// not one or is damaged. The music is stored so: a minute of stereo takes about a twentieth of
// its WAV size.
std::shared_ptr<AudioClip> parseOgg(const std::uint8_t* data, std::size_t size, std::string& error);

// Clips longer than this many seconds are streamed (kept encoded, decoded as they play).
inline constexpr double kStreamAfterSeconds = 5.0;

// An Ogg Vorbis clip: decoded whole when its stream says it lasts `streamAfterSeconds` or less,
// otherwise kept encoded, with its headers checked and its length read from its last page. Null
// with `error` set when it is not one or is damaged.
std::shared_ptr<AudioClip> loadOgg(std::vector<std::uint8_t> bytes, double streamAfterSeconds,
                                   std::string& error);

}  // namespace eng::audio
