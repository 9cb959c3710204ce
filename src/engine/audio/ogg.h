#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"

namespace eng::audio {

// Decodes an Ogg Vorbis image (mono or stereo) to 16-bit PCM; null with `error` set when it is
// not one or is damaged. The music is stored so: a minute of stereo takes about a twentieth of
// its WAV size.
std::shared_ptr<AudioClip> parseOgg(const std::uint8_t* data, std::size_t size, std::string& error);

}  // namespace eng::audio
