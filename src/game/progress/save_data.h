#pragma once
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/progress/player_data.h"

namespace eng {
class AudioSource;
class World;
}  // namespace eng

namespace game {

class SaveFile;

// The game data: progress values that live for the whole run. The first instance in a world
// registers itself as the world's game data (GameData) and its object survives scene loads;
// later copies remove themselves.
// Reads the save file when enabled and writes it every frame.
class SaveData final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "SaveData";
  static void describe(eng::TypeBuilder<SaveData>& t);

  // The world's registered instance; null until one registers (and again once it is destroyed).
  static SaveData* of(const eng::World& world);

  int curLev = 0;
  float musicVol = 0;
  float sfxVol = 0;
  std::string curDate;
  std::string lastCheckDate;
  int dailyStreak = 0;
  int diamonds = 0;

  // The music source on the game data object, or null.
  eng::AudioSource* music() const;

  // Waits until what was written is on the storage (checks that read the save file from
  // outside); false when the latest write is not in the file.
  bool flush();

  SaveData();
  ~SaveData() override;
  void onCreate() override;
  void onEnable() override;
  void onFrame() override;

 private:
  void copyFrom(const PlayerData& d);
  void copyTo(PlayerData& d) const;

  std::unique_ptr<SaveFile> file_;
  PlayerData record_;  // reused by every frame's write
};

// The music source of the world's game data, or null.
eng::AudioSource* gameMusic(const eng::World& world);

}  // namespace game
