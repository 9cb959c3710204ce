#include "engine/platform/durable_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/platform/background_thread.h"
#include "engine/platform/files.h"

namespace eng::platform {
namespace {

constexpr std::size_t kMaxSize = 1 << 20;

bool same(const std::vector<std::uint8_t>& a, std::span<const std::uint8_t> b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

#ifdef __EMSCRIPTEN__
constexpr bool kWriterThread = false;
#else
constexpr bool kWriterThread = true;
#endif

}  // namespace

DurableFile::DurableFile(std::string path)
    : path_(std::move(path)),
      tempPath_(path_ + ".tmp"),
      bakPath_(path_ + ".bak"),
      bakTempPath_(bakPath_ + ".tmp") {}

DurableFile::~DurableFile() {
  flush();
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (writer_.joinable()) writer_.join();
}

void DurableFile::adopt(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> copy;
  std::string why;
  const bool haveCopy = readRegularFile(bakPath_, kMaxSize, copy, why) == FileRead::Ok;
  {
    const std::lock_guard lock(mutex_);
    length_ = bytes.size();
    latest_.assign(bytes.begin(), bytes.end());
    if (!working_) goodCopy_ = haveCopy ? std::move(copy) : std::vector<std::uint8_t>();
    // A readable file with no last good copy beside it (or an older one) gives one.
    if (!same(goodCopy_, bytes) && !syncWanted_) {
      syncWanted_ = true;
      dirtySince_ = std::chrono::steady_clock::now() - kSyncDelay;
    }
  }
  wakeWriter();
}

void DurableFile::wakeWriter() {
  if (!kWriterThread) {
    std::unique_lock lock(mutex_);
    while (workOnce(lock, false)) {
    }
    return;
  }
  if (!writerStarted_) {
    writerStarted_ = true;
    writer_ = std::thread([this] { run(); });
  }
  wake_.notify_one();
}

void DurableFile::forget() {
  const std::lock_guard lock(mutex_);
  length_.reset();
}

void DurableFile::askReplace(std::span<const std::uint8_t> bytes) {
  pending_.assign(bytes.begin(), bytes.end());
  replaceWanted_ = replacing_ = true;
}

bool DurableFile::write(std::span<const std::uint8_t> bytes) {
  bool inPlace;
  bool work = false;  // the writer has something new to do
  {
    const std::lock_guard lock(mutex_);
    inPlace = !replacing_ && length_ == bytes.size();
    if (!inPlace) {
      askReplace(bytes);
      work = true;
    }
  }
  bool wrote = false;
  if (inPlace) {
    wrote = writeInPlace(path_, bytes);
    const std::lock_guard lock(mutex_);
    if (!wrote) {
      // The file went away or changed under us: the next step replaces it whole.
      length_.reset();
      askReplace(bytes);
      work = true;
    } else if (!same(latest_, bytes)) {
      latest_.assign(bytes.begin(), bytes.end());
      if (!syncWanted_) {
        dirtySince_ = std::chrono::steady_clock::now();
        syncWanted_ = work = true;
      }
    }
  }
  // Waking the writer costs a system call: a frame that changed nothing makes none.
  if (work) wakeWriter();
  return settle(wrote);
}

bool DurableFile::settle(bool wroteInPlace) {
  bool failed, succeeded, lost;
  std::string why;
  {
    const std::lock_guard lock(mutex_);
    failed = newFailure_;
    succeeded = newSuccess_ || wroteInPlace;
    newFailure_ = newSuccess_ = false;
    lost = replaceFailed_;
    if (failed) why = failure_;
  }
  if (succeeded && !lost) {
    failing_ = false;
    if (afterWrite_) afterWrite_();
  }
  if (failed && !failing_) {
    failing_ = true;
    if (onFailing_) onFailing_(why);
  }
  return !lost;
}

bool DurableFile::flush() {
  {
    std::unique_lock lock(mutex_);
    if (writerStarted_) {
      // Work the batch now instead of waiting out its delay.
      dirtySince_ -= kSyncDelay;
      wake_.notify_one();
      idle_.wait(lock, [&] { return !replaceWanted_ && !syncWanted_ && !working_; });
    } else {
      while (workOnce(lock, false)) {
      }
    }
  }
  return settle(false);
}

void DurableFile::run() {
  runAsBackground();
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || replaceWanted_ || syncWanted_; });
    if (!workOnce(lock, true) && stop_) return;
  }
}

bool DurableFile::workOnce(std::unique_lock<std::mutex>& lock, bool waitForBatch) {
  if (replaceWanted_) {
    work_.assign(pending_.begin(), pending_.end());
    replaceWanted_ = false;
    working_ = true;
    lock.unlock();
    std::string why;
    const bool ok = replaceFile(path_, tempPath_, work_, why);
    if (ok) confirm(work_);
    lock.lock();
    working_ = false;
    if (ok) {
      length_ = work_.size();
      latest_.assign(work_.begin(), work_.end());
      replaceFailed_ = false;
      newSuccess_ = true;
      // Frames went on while the file was replaced; records of its new length go in place
      // from now on, the latest one at once, or every frame would ask for another replace.
      while (replaceWanted_ && pending_.size() == *length_) {
        work_.assign(pending_.begin(), pending_.end());
        replaceWanted_ = false;
        lock.unlock();
        const bool inPlace = writeInPlace(path_, work_);
        lock.lock();
        if (!inPlace) {
          replaceWanted_ = true;
          break;
        }
        latest_.assign(work_.begin(), work_.end());
        if (!syncWanted_) dirtySince_ = std::chrono::steady_clock::now();
        syncWanted_ = true;
      }
      if (!replaceWanted_) replacing_ = false;
    } else {
      replaceFailed_ = newFailure_ = true;
      failure_ = std::move(why);
    }
    idle_.notify_all();
    return true;
  }
  if (!syncWanted_) {
    idle_.notify_all();
    return false;
  }
  // Changes are gathered for a moment, so a volume slider held down costs a few syncs a
  // second rather than one a frame.
  if (waitForBatch)
    while (!stop_ && !replaceWanted_ && std::chrono::steady_clock::now() < dirtySince_ + kSyncDelay)
      wake_.wait_until(lock, dirtySince_ + kSyncDelay);
  if (replaceWanted_) return true;  // the replace syncs what it writes
  work_.assign(latest_.begin(), latest_.end());
  syncWanted_ = false;
  working_ = true;
  lock.unlock();
  const bool ok = syncFile(path_);
  const int err = errno;
  if (ok) confirm(work_);
  lock.lock();
  working_ = false;
  if (!ok) {
    newFailure_ = true;
    failure_ = std::string("sync: ") + std::strerror(err);
  }
  idle_.notify_all();
  return true;
}

void DurableFile::confirm(const std::vector<std::uint8_t>& written) {
  std::string why;
  if (readRegularFile(path_, kMaxSize, readBack_, why) != FileRead::Ok) return;
  // A newer record may already stand in the file; it gets its own turn.
  if (readBack_ != written || goodCopy_ == written) return;
  if (replaceFile(bakPath_, bakTempPath_, written, why)) goodCopy_ = written;
}

}  // namespace eng::platform
