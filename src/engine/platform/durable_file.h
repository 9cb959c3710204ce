#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace eng::platform {

// A small file that is rewritten every frame (the save file). A record of the length the file
// already has goes over it in place on the caller's thread: one positioned write, which a killed
// process leaves whole and which needs no new space on a full disk. Everything that waits on the
// storage runs on a writer thread of its own, so no frame waits for it:
// - a record of another length (the first save, a date set for the first time) replaces the
//   file through a synced temporary file and a rename (see replaceFile);
// - a change written in place is flushed to the storage within kSyncDelay, so what the player
//   earned outlives a crash of the machine, not only of the process;
// - once flushed, the file is read back, and when it holds what was written it becomes the last
//   good copy at "<path>.bak" (itself replaced through a synced temporary file).
// The browser build has no threads and its storage is flushed by its host: there the same steps
// run within write().
class DurableFile {
 public:
  static constexpr std::chrono::milliseconds kSyncDelay{200};

  explicit DurableFile(std::string path);
  ~DurableFile();  // waits for what was written to reach the storage
  DurableFile(const DurableFile&) = delete;
  DurableFile& operator=(const DurableFile&) = delete;

  const std::string& path() const { return path_; }
  const std::string& lastGoodPath() const { return bakPath_; }

  // The file at the path holds these bytes (just read): records of the same length go in place,
  // and the last good copy is refreshed only when it differs.
  void adopt(std::span<const std::uint8_t> bytes);
  // The path holds nothing now (the file was moved aside): the next write creates it.
  void forget();

  // Writes `bytes`. False while saves are being lost (the latest write or a replace on the
  // writer thread failed); the next call tries again.
  bool write(std::span<const std::uint8_t> bytes);
  // Waits until everything written so far is on the storage; false when the latest bytes are
  // not in the file.
  bool flush();

  // Runs after every write that reached the file, on the caller's thread.
  void setAfterWrite(std::function<void()> afterWrite) { afterWrite_ = std::move(afterWrite); }
  // Runs on the caller's thread with a line saying why, once when saves start to fail (again
  // after a write that reached the file).
  void setOnFailing(std::function<void(const std::string&)> onFailing) {
    onFailing_ = std::move(onFailing);
  }

 private:
  // Starts the writer on first use and hands it the work (done at once where there are no threads).
  void wakeWriter();
  void run();
  // One step of the writer's work; `lock` is held on entry and on return. False when idle.
  bool workOnce(std::unique_lock<std::mutex>& lock, bool waitForBatch);
  void confirm(const std::vector<std::uint8_t>& written);
  void askReplace(std::span<const std::uint8_t> bytes);
  // Reports the writer's news on the caller's thread; the result of the write.
  bool settle(bool wroteInPlace);

  std::string path_, tempPath_, bakPath_, bakTempPath_;
  std::function<void()> afterWrite_;
  std::function<void(const std::string&)> onFailing_;
  bool failing_ = false;  // the caller's view: a failure was reported, no success since

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::optional<std::size_t> length_;  // the file's length, when known
  std::vector<std::uint8_t> pending_;  // the latest record, for a replace
  std::vector<std::uint8_t> latest_;   // the latest record written in place
  bool replaceWanted_ = false;         // pending_ is newer than the file
  bool replacing_ = false;             // in-place writes wait until the replace succeeded
  bool syncWanted_ = false;
  std::chrono::steady_clock::time_point dirtySince_;
  bool working_ = false;
  bool stop_ = false;
  bool replaceFailed_ = false;  // the last replace failed (until one succeeds)
  bool newFailure_ = false, newSuccess_ = false;
  std::string failure_;

  bool writerStarted_ = false;  // on the first write: a file only read needs no thread
  // The writer's own.
  std::vector<std::uint8_t> work_, readBack_, goodCopy_;
  std::thread writer_;
};

}  // namespace eng::platform
