#include "engine/audio/register_audio.h"

#include <typeinfo>

#include "engine/audio/audio_source.h"
#include "engine/audio/wav.h"
#include "engine/core/asset.h"

namespace eng {

void registerAudioTypes() {
  types().add<AudioSource>();
  Assets::registerLoader(typeid(AudioClip), [](const std::string& path, std::string& error) {
    return std::shared_ptr<Asset>(audio::loadSoundFile(path, error));
  });
}

}  // namespace eng
