/*
 * Makes audio sources and clips known to the engine: one call registers the source type and a file
 * loader for clips, and the type's description lists the fields and operations it exposes by name.
 */
#include "engine/audio/register_audio.h"

#include <typeinfo>

#include "engine/audio/audio_source.h"
#include "engine/audio/wav.h"
#include "engine/core/asset.h"
#include "engine/core/reflect.h"

namespace eng {

void registerAudioTypes() {
  types().add<AudioSource>();
  Assets::registerLoader(typeid(AudioClip), [](const std::string& path, std::string& error) {
    // A failed load passes through as a null asset, with the reason in error.
    return std::shared_ptr<Asset>(audio::loadSoundFile(path, error));
  });
}

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
  t.field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("pitch", &AudioSource::pitch)
      .field("loop", &AudioSource::loop)
      .field("playOnCreate", &AudioSource::playOnCreate)
      .op("Play", &AudioSource::play)
      .op("Pause", &AudioSource::pause)
      .op("Stop", &AudioSource::stop);
}

}  // namespace eng
