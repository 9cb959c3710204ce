#pragma once

namespace eng {

// Adds AudioSource to the type registry and the WAV loader for AudioClip assets.
void registerAudioTypes();

}  // namespace eng
