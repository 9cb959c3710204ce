/*
 * Keeps the progress values in memory and carries them to and from the save file. onCreate()
 * settles which instance is the world's game data, onEnable() opens the file and loads it, and
 * onFrame() then writes the current values each frame. Other code changes the public members
 * directly; the next frame's write picks the change up.
 */
#include "game/progress/save_data.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/notices.h"
#include "engine/platform/prefs.h"
#include "game/progress/game_data.h"
#include "game/progress/save_file.h"
#include "game/progress/start_level.h"

namespace game {

SaveData::SaveData() = default;
// Defined here, where SaveFile is a complete type, as the unique_ptr member needs to destroy it.
SaveData::~SaveData() = default;

eng::AudioSource* SaveData::music() const { return object().find<eng::AudioSource>(); }

SaveData* SaveData::of(const eng::World& world) {
  const GameData* g = world.system<GameData>();
  return g ? g->registered.get() : nullptr;
}

eng::AudioSource* gameMusic(const eng::World& world) {
  const SaveData* data = SaveData::of(world);
  return data ? data->music() : nullptr;
}

void SaveData::onCreate() {
  GameData& game = GameData::of(world());
  if (!game.registered) {
    // Only a root survives scene loads, so the game data object becomes one.
    if (object().parent()) object().setParent(nullptr, true);
    object().setOutliveLoads(true);
    game.registered = this;
    applyStartLevel(*this);
  } else if (game.registered.get() != this) {
    // Removes the whole object, not just this component.
    world().destroy(object());
  }
}

void SaveData::onEnable() {
  eng::platform::Folders& folders = eng::platform::Folders::of(world());
  file_ = std::make_unique<SaveFile>(folders.data());
  eng::platform::Notices& notices = eng::platform::Notices::of(world());
  // Both callbacks hold references, so the folders and notices must outlive file_. They are set
  // before read(), which can already report a failure when an unreadable file cannot be moved.
  file_->setAfterWrite([&folders, &notices] {
    folders.written();
    notices.writeSucceeded();
  });
  file_->setOnFailing([&notices] { notices.writeFailed(); });
  PlayerData d;
  const SaveReadResult r = file_->read(d);
  // After Missing or Unreadable the members keep the values they already had.
  if (r.outcome == SaveRead::Loaded || r.outcome == SaveRead::Recovered) copyFrom(d);
  if (r.outcome == SaveRead::Recovered)
    notices.progressUnreadable(r.keptAs, "its last good copy");
  else if (r.outcome == SaveRead::Unreadable)
    notices.progressUnreadable(r.keptAs, "a new save");
  // The level records are read from memory from here on: no level waits for the store to open.
  eng::platform::Prefs::of(world());
}

// Before onEnable() there is no file and nothing to wait for, which counts as success.
bool SaveData::flush() { return !file_ || file_->flush(); }

void SaveData::onFrame() {
  // Music is stopped on every frame spent outside the GamePlay scene.
  if (world().activeSceneName() != "GamePlay")
    if (eng::AudioSource* m = music()) m->stop();
  if (!file_) return;
  copyTo(record_);
  file_->write(record_);
}

void SaveData::copyFrom(const PlayerData& d) {
  // An absent text reads as empty text: both mean "no daily check yet".
  diamonds = d.diamonds;
  musicVol = d.musicVol;
  sfxVol = d.sfxVol;
  curDate = d.curDate.value_or(std::string());
  dailyStreak = d.dailyStreak;
  lastCheckDate = d.lastCheckDate.value_or(std::string());
}

void SaveData::copyTo(PlayerData& d) const {
  d.diamonds = diamonds;
  d.musicVol = musicVol;
  d.sfxVol = sfxVol;
  // Texts are always written as present, so one that was absent when loaded is saved as empty
  // text.
  d.curDate = curDate;
  d.dailyStreak = dailyStreak;
  d.lastCheckDate = lastCheckDate;
}

}  // namespace game
