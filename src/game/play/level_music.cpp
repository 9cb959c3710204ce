#include "game/play/level_music.h"

#include "engine/audio/audio_source.h"
#include "engine/core/reflect.h"
#include "game/progress/save_data.h"

namespace game {

void LevelMusic::describe(eng::TypeBuilder<LevelMusic>& t) { t.field("music", &LevelMusic::music); }

void LevelMusic::onCreate() {
  eng::AudioSource* source = gameMusic(world());
  if (!source || !music) return;
  if (source->clip == music && source->isPlaying()) return;
  source->clip = music;
  source->play();
}

}  // namespace game
