#include "engine/platform/prefs.h"

#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/background_thread.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/files.h"
#include "engine/platform/notices.h"

namespace eng::platform {
namespace {

using Clock = std::chrono::steady_clock;
using Values = std::map<std::string, int>;
using Records = std::unordered_map<std::string, int>;

// Sets in play take their memory from nodes made when the store opens: room for this many new
// records, and for this many sets waiting for one commit.
constexpr int kReadyNodes = 16;
constexpr std::size_t kKeyRoom = 32;  // characters a ready node's key holds

#ifdef __EMSCRIPTEN__
constexpr bool kWriterThread = false;  // no threads in the browser; its storage is in memory
#else
constexpr bool kWriterThread = true;
#endif

// A refused commit is tried again after this long, or at the next set.
constexpr auto kRetryAfter = std::chrono::seconds(1);
// The last good copy is refreshed at most this often while the game runs, and at close.
constexpr auto kCopyEvery = std::chrono::seconds(5);

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
    "WITHOUT ROWID";
const char* const kSelectAll = "SELECT key, value FROM prefs";
const char* const kUpsert =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";

bool damaged(int code) {
  code &= 0xff;
  return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// A read-only URI for `path` that reads the database file alone, as the last close left it.
std::string immutableUri(const std::string& path) {
  std::string uri = "file:";
  for (const char c : path) {
    if (c == '?' || c == '#' || c == '%') {
      char esc[4];
      std::snprintf(esc, sizeof esc, "%%%02X", static_cast<unsigned char>(c));
      uri += esc;
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

int clampInt(sqlite3_int64 v) {
  return static_cast<int>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v);
}

// Every row that can be read, in key order, stopping at the first that cannot. SQLITE_DONE when
// all were read.
int readRows(sqlite3* db, Values& out) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, kSelectAll, -1, &s, nullptr);
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(s);
    if (rc != SQLITE_ROW) break;
    const auto* key = static_cast<const char*>(sqlite3_column_blob(s, 0));
    const int n = sqlite3_column_bytes(s, 0);
    out[std::string(key ? key : "", static_cast<std::size_t>(n))] =
        clampInt(sqlite3_column_int64(s, 1));
  }
  sqlite3_finalize(s);
  return rc;
}

// The rows of the database file at `path`, opened read-only; false when it cannot be opened.
bool readFile(const std::string& path, Values& out, bool wholeOnly) {
  if (!pathTaken(path)) return false;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(immutableUri(path).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                           nullptr);
  Values rows;
  if (rc == SQLITE_OK) rc = readRows(db, rows);
  sqlite3_close(db);
  if (wholeOnly && rc != SQLITE_DONE) return false;
  out = std::move(rows);
  return !out.empty() || rc == SQLITE_DONE;
}

// Moves a damaged database and its journals to the first free "<path>.corrupt[.N]" name.
bool moveAside(const std::string& path, std::string& movedTo) {
  for (int n = 0; n < 1000; ++n) {
    // .append: GCC 12 at -O3 warns falsely (-Wrestrict) on "text" + std::string.
    const std::string base =
        path + ".corrupt" + (n ? std::string(".").append(std::to_string(n)) : "");
    if (pathTaken(base) || pathTaken(base + "-wal") || pathTaken(base + "-shm")) continue;
    std::string why;
    if (!moveFile(path, base, why)) return false;
    for (const char* journal : {"-wal", "-shm", "-journal"})
      if (pathTaken(path + journal)) moveFile(path + journal, base + journal, why);
    movedTo = base;
    return true;
  }
  return false;
}

}  // namespace

struct Prefs::Impl {
  std::string path, copyPath;
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  Records values;                                // every record; the caller's thread only
  std::vector<Records::node_type> spareRecords;  // for new records; the caller's thread only
  Notices* tell = nullptr;           // where the player is told; the caller's thread only
  std::function<void()> afterWrite;  // the data folder's hook, on the caller's thread

  // Shared with the writer.
  std::mutex mutex;
  std::condition_variable wake, idle;
  Values waiting;                               // sets not yet committed
  std::vector<Values::node_type> spareWaiting;  // committed sets' nodes, for the next sets
  bool working = false, stop = false, now = false;
  unsigned attempts = 0;  // commits tried
  bool refusing = false;  // the last commit failed
  Clock::time_point retryAt;
  bool newFailure = false, newSuccess = false;
  std::string failure;

  // The writer's own (the caller's before the writer starts and after it ends).
  Values batch, stored;  // stored: what the database holds
  bool copyStale = false;
  Clock::time_point copiedAt;
  std::thread writer;

  // The caller's view of failures.
  bool failing = false;        // a failure was logged and none has succeeded since
  bool writesFailing = false;  // the player was told that a set was not kept

  ~Impl() {
    if (writer.joinable()) {
      {
        const std::lock_guard lock(mutex);
        stop = true;
      }
      wake.notify_all();
      writer.join();
    } else if (upsert) {
      std::unique_lock lock(mutex);
      commitWaiting(lock);
      if (copyStale) refreshCopy();
    }
    report();
    if (!waiting.empty())
      log::error("preferences: " + std::to_string(waiting.size()) +
                 " record(s) could not be written to " + path + " before the game ended");
    close();
  }

  void close() {
    sqlite3_finalize(upsert);
    sqlite3_close(db);  // also checkpoints the write-ahead log
    upsert = nullptr;
    db = nullptr;
  }

  int exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

  // Opens and checks the database and reads every record; the result code of the first failing
  // step.
  int tryOpen(std::string& error) {
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto step = [&](const char* sql) {
      if (rc == SQLITE_OK) rc = exec(sql);
    };
    // A lock held by another program is waited for briefly, off the frame, then tried again.
    if (rc == SQLITE_OK) sqlite3_busy_timeout(db, 200);
#ifdef __EMSCRIPTEN__
    // The browser's file system has no shared memory; exclusive locking keeps the log's index
    // in the heap. One page owns the store.
    step("PRAGMA locking_mode = EXCLUSIVE");
#endif
    step("PRAGMA journal_mode = WAL");
    // Commits run on the writer thread, so each can wait for the storage: a record is on it
    // when its commit returns.
    step("PRAGMA synchronous = FULL");
    if (rc == SQLITE_OK) rc = check(error);
    step(kSchema);
    Values rows;
    if (rc == SQLITE_OK && (rc = readRows(db, rows)) == SQLITE_DONE) rc = SQLITE_OK;
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, kUpsert, -1, &upsert, nullptr);
    if (rc != SQLITE_OK && error.empty()) error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (rc != SQLITE_OK) {
      close();
      return rc;
    }
    stored = rows;
    values.insert(rows.begin(), rows.end());
    return rc;
  }

  int check(std::string& error) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      rc = text && std::string(text) == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
      if (rc != SQLITE_OK) error = std::string("integrity check: ") + (text ? text : "?");
    }
    sqlite3_finalize(s);
    return rc;
  }

  void open() {
    std::string error;
    int rc = tryOpen(error);
    if (damaged(rc)) {
      rc = recover(error);
    } else if (rc != SQLITE_OK && pathTaken(path) && openToRead()) {
      log::error("preferences: cannot open " + path + " for writing (" + error +
                 "); reading it, keeping new values in memory");
      return;
    }
    if (rc != SQLITE_OK)
      log::error("preferences: cannot open " + path + " (" + error +
                 "); keeping preferences in memory");
    if (upsert && kWriterThread) writer = std::thread([this] { run(); });
  }

  // A damaged file: the records that can still be read from it, over those of the last good
  // copy, go into a fresh database; the damaged file is kept aside.
  int recover(std::string& error) {
    Values fromDamaged, fromCopy;
    readFile(path, fromDamaged, false);
    const bool haveCopy = readFile(copyPath, fromCopy, true);
    std::string movedTo;
    if (!moveAside(path, movedTo)) {
      log::error("preferences: " + path + " is damaged (" + error +
                 ") and cannot be moved aside; keeping preferences in memory");
      for (const auto& [k, v] : fromDamaged) values[k] = v;
      unreadable("",
                 fromDamaged.empty() ? "no level records" : "the level records that could be read");
      return SQLITE_CORRUPT;
    }
    Values merged = fromCopy;
    for (const auto& [k, v] : fromDamaged) merged[k] = v;
    const char* from = !fromDamaged.empty() ? "the level records that could be read from it"
                       : haveCopy           ? "its last good copy"
                                            : "no level records";
    log::error("preferences: " + path + " is damaged (" + error + "); moved to " + movedTo +
               ", starting afresh from " + from + " (" + std::to_string(fromDamaged.size()) +
               " read from it, " + std::to_string(fromCopy.size()) + " in the last good copy " +
               copyPath + ")");
    unreadable(movedTo, from);
    error.clear();
    const int rc = tryOpen(error);
    for (const auto& [k, v] : merged) {
      values[k] = v;
      waiting[k] = v;
    }
    if (rc == SQLITE_OK) {
      std::unique_lock lock(mutex);
      commitWaiting(lock);
      lock.unlock();
      refreshCopy();
    }
    return rc;
  }

  // A store that cannot be written (a read-only folder or file system) still gives the records
  // it holds.
  bool openToRead() {
    Values rows;
    if (!readFile(path, rows, true)) return false;
    values.insert(rows.begin(), rows.end());
    return true;
  }

  // Commits what waits, in one transaction; `lock` is held on entry and on return.
  void commitWaiting(std::unique_lock<std::mutex>& lock) {
    batch.swap(waiting);
    waiting.clear();
    working = true;
    lock.unlock();
    int rc = exec("BEGIN IMMEDIATE");
    for (auto it = batch.begin(); rc == SQLITE_OK && it != batch.end(); ++it) {
      sqlite3_bind_text(upsert, 1, it->first.data(), static_cast<int>(it->first.size()),
                        SQLITE_STATIC);
      sqlite3_bind_int(upsert, 2, it->second);
      rc = sqlite3_step(upsert);
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
      sqlite3_reset(upsert);
      sqlite3_clear_bindings(upsert);
    }
    if (rc == SQLITE_OK) rc = exec("COMMIT");
    std::string why;
    if (rc != SQLITE_OK) {
      why = sqlite3_errmsg(db);
      if (!sqlite3_get_autocommit(db)) exec("ROLLBACK");
    } else {
      for (const auto& [k, v] : batch) stored[k] = v;
      copyStale = true;
    }
    lock.lock();
    working = false;
    ++attempts;
    if (rc == SQLITE_OK) {
      refusing = false;
      newSuccess = true;
    } else {
      // Newer sets of the same keys win; the rest wait for the next try.
      waiting.merge(batch);
      refusing = newFailure = true;
      failure = std::move(why);
      retryAt = Clock::now() + kRetryAfter;
    }
    while (!batch.empty()) spareWaiting.push_back(batch.extract(batch.begin()));
  }

  // The last good copy: the database written whole to a temporary file, read back, synced and
  // renamed over prefs.sqlite.bak.
  void refreshCopy() {
    copyStale = false;
    copiedAt = Clock::now();
    const std::string temp = copyPath + ".tmp";
    std::remove(temp.c_str());
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &s, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_bind_text(s, 1, temp.c_str(), -1, SQLITE_STATIC);
      rc = sqlite3_step(s);
    }
    sqlite3_finalize(s);
    Values back;
    std::string why;
    if (rc == SQLITE_DONE && readFile(temp, back, true) && back == stored && syncFile(temp) &&
        moveFile(temp, copyPath, why))
      return;
    std::remove(temp.c_str());
  }

  void run() {
    runAsBackground();
    std::unique_lock lock(mutex);
    for (;;) {
      if (!waiting.empty() && (!refusing || now || stop || Clock::now() >= retryAt)) {
        now = false;
        commitWaiting(lock);
        idle.notify_all();
        if (refusing && stop) break;  // the last try, at exit, failed too
        continue;
      }
      if (waiting.empty() && copyStale && !refusing &&
          (stop || Clock::now() >= copiedAt + kCopyEvery)) {
        lock.unlock();
        refreshCopy();
        lock.lock();
        continue;
      }
      idle.notify_all();
      if (stop) break;
      if (refusing && !waiting.empty())
        wake.wait_until(lock, retryAt);
      else if (copyStale && !refusing)
        wake.wait_until(lock, copiedAt + kCopyEvery);
      else
        wake.wait(lock);
    }
  }

  void written() {
    if (afterWrite) afterWrite();
    if (tell) tell->writeSucceeded();
  }
  void writeFailed() {
    if (tell) tell->writeFailed();
  }
  void unreadable(const std::string& keptAs, const std::string& startingFrom) {
    if (tell) tell->progressUnreadable(keptAs, startingFrom);
  }

  // The caller's side of what the writer did.
  void report() {
    bool failed, succeeded, stillRefusing;
    std::string why;
    {
      const std::lock_guard lock(mutex);
      failed = newFailure;
      succeeded = newSuccess;
      stillRefusing = refusing;
      newFailure = newSuccess = false;
      why = failure;
    }
    // Only the order of the latest two matters: a success before a failure that still lasts
    // must not hide the failure's notice, and a failure mended since is over.
    if (succeeded && stillRefusing) {
      failing = writesFailing = false;
      written();
    }
    if (failed) {
      if (!failing)
        log::error("preferences: saving failed (" + why + "); keeping values in memory");
      failing = true;
      if (!writesFailing) {
        writesFailing = true;
        writeFailed();
      }
    }
    if (succeeded && !stillRefusing) {
      failing = writesFailing = false;
      written();
    }
  }

  // Makes the nodes that sets in play take (their keys with room), so a set does not allocate.
  void prepareNodes() {
    Records records;
    Values sets;
    for (int i = 0; i < kReadyNodes; ++i) {
      std::string key;
      key.reserve(kKeyRoom);
      key = std::to_string(i);
      records.emplace(key, 0);
      sets.emplace(std::move(key), 0);
    }
    values.reserve(values.size() + kReadyNodes);
    spareRecords.reserve(kReadyNodes);
    while (!records.empty()) spareRecords.push_back(records.extract(records.begin()));
    const std::lock_guard lock(mutex);
    spareWaiting.reserve(2 * kReadyNodes);
    while (!sets.empty()) spareWaiting.push_back(sets.extract(sets.begin()));
  }

  // Sets `key` in `map`, in a spare node when the key is new and one is left.
  template <class Map>
  static void put(Map& map, std::vector<typename Map::node_type>& spare, const std::string& key,
                  int value) {
    if (const auto it = map.find(key); it != map.end()) {
      it->second = value;
    } else if (!spare.empty()) {
      typename Map::node_type node = std::move(spare.back());
      spare.pop_back();
      node.key() = key;
      node.mapped() = value;
      map.insert(std::move(node));
    } else {
      map.emplace(key, value);
    }
  }

  void set(const std::string& key, int value) {
    put(values, spareRecords, key, value);
    if (!upsert) {
      if (!writesFailing) {
        writesFailing = true;
        writeFailed();
      }
      return;
    }
    {
      std::unique_lock lock(mutex);
      put(waiting, spareWaiting, key, value);
      now = true;
      if (!kWriterThread) {
        commitWaiting(lock);
        if (copyStale && !refusing && Clock::now() >= copiedAt + kCopyEvery) refreshCopy();
      }
    }
    if (kWriterThread) wake.notify_one();
    report();
  }

  void flush() {
    if (writer.joinable()) {
      std::unique_lock lock(mutex);
      // Waits for a commit tried after this call, so sets that were refused get another try.
      const unsigned after = attempts + (working ? 2 : 1);
      now = true;
      wake.notify_one();
      idle.wait(lock, [&] { return !working && (waiting.empty() || attempts >= after); });
    }
    report();
  }
};

std::unique_ptr<Prefs> Prefs::open(const std::string& folder, Notices* tell,
                                   std::function<void()> afterWrite) {
  auto impl = std::make_unique<Impl>();
  impl->tell = tell;
  impl->afterWrite = std::move(afterWrite);
  impl->path = folder + "/prefs.sqlite";
  impl->copyPath = impl->path + ".bak";
  impl->open();
  impl->prepareNodes();
  return std::make_unique<Prefs>(std::move(impl));
}

Prefs& Prefs::of(World& world) {
  if (auto* p = world.system<Prefs>()) return *p;
  Folders& folders = Folders::of(world);
  return world.addSystem(open(folders.data(), &Notices::of(world), folders.writtenHook()));
}

void Prefs::poll() { impl_->report(); }

Prefs::Prefs(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Prefs::~Prefs() {
  impl_->tell = nullptr;  // the world's notices may have gone before it; nobody sees them now
}

bool Prefs::has(const std::string& key) const { return impl_->values.count(key) != 0; }

int Prefs::getInt(const std::string& key) const {
  const auto it = impl_->values.find(key);
  return it == impl_->values.end() ? 0 : it->second;
}

void Prefs::setInt(const std::string& key, int value) { impl_->set(key, value); }

void Prefs::flush() { impl_->flush(); }

bool Prefs::persistent() {
  flush();
  const std::lock_guard lock(impl_->mutex);
  return impl_->upsert && impl_->waiting.empty();
}

const std::string& Prefs::path() const { return impl_->path; }

}  // namespace eng::platform
