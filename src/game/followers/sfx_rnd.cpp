/*
 * Draws a random index, puts that clip on the object's source if the index lies within the list,
 * and plays the source.
 */
#include "game/followers/sfx_rnd.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"

namespace game {

void SFXRND::PlaySFX() {
  rnd = world().random().range(0, static_cast<int>(wobblet.size()));
  auto* source = object().find<eng::AudioSource>();
  if (!source) return;
  if (rnd < static_cast<int>(wobblet.size())) source->clip = wobblet[rnd];
  source->play();
}

}  // namespace game
