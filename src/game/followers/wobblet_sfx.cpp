/*
 * PlaySFX() puts the chosen clip on the source before it schedules Cheer(), which plays whatever
 * clip is there by then. A missing source silences its own sound and leaves the other one.
 */
#include "game/followers/wobblet_sfx.h"

#include "engine/audio/audio_source.h"
#include "game/common/hub.h"

namespace game {

void WobbletSFX::PlaySFX() {
  rnd = world().random().range(0, static_cast<int>(wobblet.size()));
  auto* cheer = object().find<eng::AudioSource>();
  if (cheer && rnd < static_cast<int>(wobblet.size())) cheer->clip = wobblet[rnd];
  invoke(&WobbletSFX::Cheer, 0.3f);
  const float pitch = world().random().range(0.8f, 1.2f);
  if (auto* pop = childComponent<eng::AudioSource>(&object(), 0)) {
    pop->pitch = pitch;
    pop->play();
  }
}

void WobbletSFX::Cheer() {
  if (auto* cheer = object().find<eng::AudioSource>()) cheer->play();
}

}  // namespace game
