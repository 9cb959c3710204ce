/*
 * Copies the saved effect volume to the sound source at creation and again in each paused frame.
 */
#include "game/play/sfx_vol.h"

#include "engine/audio/audio_source.h"
#include "game/common/hub.h"
#include "game/play/game_master.h"
#include "game/progress/save_data.h"

namespace game {

void SFXVol::onCreate() {
  gameMaster.reset(findHub(world()));
  aSource.reset(object().find<eng::AudioSource>());
  const SaveData* data = SaveData::of(world());
  if (eng::AudioSource* source = aSource.get(); source && data) source->volume = data->sfxVol;
}

void SFXVol::onFrame() {
  const GameMaster* gm = gameMaster.find<GameMaster>();
  // Unpaused frames end here, before the save data lookup, so a volume changed outside a pause
  // waits for the next one.
  if (!gm || !gm->pauseGame) return;
  const SaveData* data = SaveData::of(world());
  if (eng::AudioSource* source = aSource.get(); source && data) source->volume = data->sfxVol;
}

}  // namespace game
