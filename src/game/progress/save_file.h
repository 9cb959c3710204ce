#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/progress/player_data.h"

namespace eng::platform {
class DurableFile;
}

namespace game {

// The save file's path: the data folder followed directly by "/Tumbix.tbx".
std::string saveFilePath(std::string_view dataFolder);

enum class SaveRead {
  Missing,     // no file: nothing changes
  Loaded,      // the file's values
  Recovered,   // the file could not be read; the values of its last good copy
  Unreadable,  // neither the file nor a last good copy could be read: nothing changes
};

struct SaveReadResult {
  SaveRead outcome = SaveRead::Missing;
  std::string reason;  // one line, for Recovered and Unreadable: why the file was not read
  std::string keptAs;  // where the unreadable file was kept ("" when it could not be moved)
};

// Reads the whole file at `path` and decodes it. `data` changes only on Loaded.
SaveReadResult readSaveFile(const std::string& path, PlayerData& data);

// The save file of one data folder: read once when the game data comes up, written every frame
// (through eng::platform::DurableFile: in place, synced and copied to "<path>.bak" off the
// frame). A file that cannot be read is moved aside, never written over, and the values come
// from the last good copy when it reads.
class SaveFile {
 public:
  explicit SaveFile(std::string_view dataFolder);
  ~SaveFile();

  const std::string& path() const { return path_; }

  SaveReadResult read(PlayerData& data);

  // Writes `data` over the file. False while saves are being lost; the next call tries again.
  bool write(const PlayerData& data);
  // Waits until the latest write is on the storage; false when it is not in the file.
  bool flush();

  // Runs after every write that reached the file (the web build flushes its storage here).
  void setAfterWrite(std::function<void()> afterWrite);
  // Runs once when saves start to fail (again after a write that reached the file).
  void setOnFailing(std::function<void()> onFailing) { onFailing_ = std::move(onFailing); }

 private:
  bool moveUnreadableAside(std::string& keptAs);
  void failed(const std::string& why);
  // Marks the start of a run of lost saves (true then, false while it lasts).
  bool beginFailing();

  std::string path_;
  std::unique_ptr<eng::platform::DurableFile> file_;
  std::vector<std::uint8_t> buffer_;  // reused, so a frame's write does not allocate
  std::function<void()> onFailing_;
  std::string unreadableReason_;
  bool keepBeforeWrite_ = false;  // the file could not be read nor moved aside yet
  bool moveFailureLogged_ = false;
  bool failing_ = false;
};

}  // namespace game
