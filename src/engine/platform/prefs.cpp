#include "engine/platform/prefs.h"

#include <sqlite3.h>

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <iterator>
#include <map>

#include "engine/core/log.h"
#include "engine/platform/data_dir.h"

namespace eng::platform {
namespace {

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
    "WITHOUT ROWID";
const char* const kSelect = "SELECT value FROM prefs WHERE key = ?1";
const char* const kUpsert =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";

bool exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

bool damaged(int code) {
  code &= 0xff;
  return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// Moves a damaged database and its journals to the first free "<path>.corrupt[.N]" name.
bool moveAside(const std::string& path, std::string& movedTo) {
  for (int n = 0; n < 1000; ++n) {
    // .append: GCC 12 at -O3 warns falsely (-Wrestrict) on "text" + std::string.
    const std::string base =
        path + ".corrupt" + (n ? std::string(".").append(std::to_string(n)) : "");
    if (exists(base) || exists(base + "-wal") || exists(base + "-shm")) continue;
    if (std::rename(path.c_str(), base.c_str()) != 0) return false;
    for (const char* journal : {"-wal", "-shm", "-journal"})
      if (exists(path + journal)) std::rename((path + journal).c_str(), (base + journal).c_str());
    movedTo = base;
    return true;
  }
  return false;
}

}  // namespace

struct Prefs::Impl {
  std::string path;
  sqlite3* db = nullptr;
  sqlite3_stmt* select = nullptr;
  sqlite3_stmt* upsert = nullptr;
  std::map<std::string, int> unsaved;  // values the database did not take
  bool failing = false;                // a failure was logged and none has succeeded since
  bool writesFailing = false;          // the player was told that a set was not kept

  ~Impl() { close(); }

  void close() {
    sqlite3_finalize(select);
    sqlite3_finalize(upsert);
    sqlite3_close(db);  // also checkpoints the write-ahead log
    select = upsert = nullptr;
    db = nullptr;
  }

  // Opens and checks the database; the SQLite result code of the first failing step.
  int tryOpen(std::string& error) {
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto step = [&](const char* sql) {
      if (rc == SQLITE_OK) rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    };
    // Another copy of the game writing at the same moment waits briefly instead of failing.
    if (rc == SQLITE_OK) sqlite3_busy_timeout(db, 200);
#ifdef __EMSCRIPTEN__
    // The browser's file system has no shared memory; exclusive locking keeps the log's index
    // in the heap. One page owns the store.
    step("PRAGMA locking_mode = EXCLUSIVE");
#endif
    // ~6 µs per commit instead of ~200 µs, and still durable when the process dies.
    step("PRAGMA journal_mode = WAL");
    step("PRAGMA synchronous = NORMAL");
    if (rc == SQLITE_OK) rc = check(error);
    step(kSchema);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, kSelect, -1, &select, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, kUpsert, -1, &upsert, nullptr);
    if (rc != SQLITE_OK && error.empty()) error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (rc != SQLITE_OK) close();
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
      std::string movedTo;
      if (!moveAside(path, movedTo)) {
        log::error("preferences: " + path + " is damaged (" + error +
                   ") and cannot be moved aside; keeping preferences in memory");
        return;
      }
      log::error("preferences: " + path + " is damaged (" + error + "); moved to " + movedTo +
                 ", starting afresh");
      error.clear();
      rc = tryOpen(error);
    }
    if (rc == SQLITE_OK) return;
    if (exists(path) && openToRead()) {
      log::error("preferences: cannot open " + path + " for writing (" + error +
                 "); reading it, keeping new values in memory");
      return;
    }
    log::error("preferences: cannot open " + path + " (" + error +
               "); keeping preferences in memory");
  }

  // A store that cannot be written (a read-only folder or file system) still gives the records
  // it holds. "immutable" reads the database file alone, as the last close left it.
  bool openToRead() {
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
    uri += "?immutable=1";
    int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, kSelect, -1, &select, nullptr);
    if (rc != SQLITE_OK) close();
    return rc == SQLITE_OK;
  }

  void report(const char* what, int rc) {
    if (failing) return;  // one line per run of failures, not one per call
    failing = true;
    log::error(std::string("preferences: ") + what + " failed (" +
               (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) + "); keeping values in memory");
  }

  // Once per run of failed sets: the record lives on in memory, the file did not take it.
  void writeFailed() {
    if (writesFailing) return;
    writesFailing = true;
    dataWriteFailed();
  }

  // The stored value, or nothing when absent or unreadable.
  bool read(const std::string& key, int& value) {
    if (auto it = unsaved.find(key); it != unsaved.end()) {
      value = it->second;
      return true;
    }
    if (!select) return false;
    sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(select);
    bool found = false;
    if (rc == SQLITE_ROW) {
      const sqlite3_int64 v = sqlite3_column_int64(select, 0);
      value = static_cast<int>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v);
      found = true;
    }
    sqlite3_reset(select);
    sqlite3_clear_bindings(select);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE)
      failing = false;
    else
      report("reading", rc);
    return found;
  }

  int upsertRow(const std::string& key, int value) {
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert, 2, value);
    const int rc = sqlite3_step(upsert);
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
    return rc;
  }

  void write(const std::string& key, int value) {
    if (!upsert) {
      unsaved[key] = value;
      writeFailed();
      return;
    }
    const int rc = upsertRow(key, value);
    if (rc != SQLITE_DONE) {
      unsaved[key] = value;
      report("saving", rc);
      writeFailed();
      return;
    }
    unsaved.erase(key);
    // The store takes sets again (a lock was released, space was freed): the values it refused
    // earlier go in now, so they outlive the run.
    for (auto it = unsaved.begin(); it != unsaved.end();)
      it = upsertRow(it->first, it->second) == SQLITE_DONE ? unsaved.erase(it) : std::next(it);
    failing = writesFailing = false;
    dataWritten();
  }
};

namespace {
std::unique_ptr<Prefs>& instance() {
  static std::unique_ptr<Prefs> p;
  return p;
}
}  // namespace

Prefs& Prefs::get() {
  auto& p = instance();
  if (!p) {
    auto impl = std::make_unique<Impl>();
    impl->path = dataDir() + "/prefs.sqlite";
    impl->open();
    p = std::make_unique<Prefs>(std::move(impl));
  }
  return *p;
}

void Prefs::reset() { instance().reset(); }

Prefs::Prefs(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Prefs::~Prefs() = default;

bool Prefs::has(const std::string& key) {
  int v = 0;
  return impl_->read(key, v);
}

int Prefs::getInt(const std::string& key) {
  int v = 0;
  return impl_->read(key, v) ? v : 0;
}

void Prefs::setInt(const std::string& key, int value) { impl_->write(key, value); }

bool Prefs::persistent() const { return impl_->upsert && impl_->unsaved.empty(); }
const std::string& Prefs::path() const { return impl_->path; }

}  // namespace eng::platform
