/*
 * Gives the level's track to the shared music source, and restarts that source if it holds the
 * clip but has stopped.
 */
#include "game/play/level_music.h"

#include "engine/audio/audio_source.h"
#include "game/progress/save_data.h"

namespace game {

void LevelMusic::onCreate() {
  eng::AudioSource* source = gameMusic(world());
  if (!source || !music) return;
  if (source->clip == music && source->isPlaying()) return;
  source->clip = music;
  source->play();
}

}  // namespace game
