#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"

namespace eng::audio {

// Decodes a RIFF/WAVE image; null with `error` set when it is not a WAV file or is damaged.
std::shared_ptr<AudioClip> parseWav(const std::uint8_t* data, std::size_t size, std::string& error);
// Reads and decodes a sound file, Ogg Vorbis when it ends in ".ogg" and WAV otherwise (the
// asset loader for AudioClip).
std::shared_ptr<AudioClip> loadSoundFile(const std::string& path, std::string& error);

}  // namespace eng::audio
