#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/progress/player_data.h"

namespace game {

// The save file's path: the data folder followed directly by "/Tumbix.tbx".
std::string saveFilePath(std::string_view dataFolder);

enum class SaveRead { Missing, Loaded, Unreadable };

struct SaveReadResult {
  SaveRead outcome = SaveRead::Missing;
  std::string reason;  // one line, for Unreadable
};

// Reads the whole file at `path` and decodes it. `data` changes only on Loaded.
SaveReadResult readSaveFile(const std::string& path, PlayerData& data);

// The save file of one data folder: read once when the game data comes up, written every frame.
// A file that failed to read is moved aside, not overwritten, by the first write after the read.
class SaveFile {
 public:
  explicit SaveFile(std::string_view dataFolder);

  const std::string& path() const { return path_; }

  SaveReadResult read(PlayerData& data);

  // Replaces the file with `data`. False when this save was lost; the next call tries again.
  bool write(const PlayerData& data);

  // Runs after every write that reached the file (the web build flushes its storage here).
  void setAfterWrite(std::function<void()> afterWrite) { afterWrite_ = std::move(afterWrite); }
  // Runs once when saves start to fail (again after a write that reached the file).
  void setOnFailing(std::function<void()> onFailing) { onFailing_ = std::move(onFailing); }

 private:
  bool moveUnreadableAside();
  bool overwriteInPlace(std::size_t size);
  bool replaceWhole(std::size_t size);
  void writeFailed(const char* what);
  // Marks the start of a run of lost saves (true then, false while it lasts).
  bool beginFailing();

  std::string path_;
  std::string tempPath_;
  std::vector<std::uint8_t> buffer_;  // reused, so a frame's write does not allocate
  std::function<void()> afterWrite_;
  std::function<void()> onFailing_;
  std::string unreadableReason_;
  bool keepBeforeWrite_ = false;  // the last read found a file it could not read
  bool moveFailureLogged_ = false;
  bool writeFailing_ = false;
};

}  // namespace game
