/*
 * Inspects a data folder and turns what it holds into values that can be compared between runs.
 * The save file is decoded by running the app itself as a shell command, while the preference
 * store is opened directly through SQLite. Problems are gathered as lines in the result instead of
 * stopping the read, so an unreadable save file does not hide the preference records.
 */
#include "killtest/data_state.h"

#include <sqlite3.h>
#include <stdio.h>
#include <sys/wait.h>

#include <filesystem>

namespace killtest {

namespace {

// Runs a command and collects its standard output; the exit status, or -1.
int capture(const std::string& command, std::string& out) {
  out.clear();
  // popen hands the command to a shell, so callers must quote paths, and stderr is collected only
  // if the command redirects it.
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return -1;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  const int status = ::pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quoted(const std::string& s) {
  std::string q = "'";
  // A single quote cannot appear inside single quotes, so each one closes, escapes and reopens
  // them: it's becomes 'it'\''s'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

bool readPrefs(const std::string& path, std::map<std::string, int>& out, std::string& error) {
  out.clear();
  sqlite3* db = nullptr;
  // Opening runs the write-ahead log's recovery, as the game's next start would.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    // SQLite usually supplies a handle even when opening fails, so the message is taken from it
    // and it still has to be closed.
    error = "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    return false;
  }
  bool ok = true;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) != SQLITE_OK ||
      sqlite3_step(s) != SQLITE_ROW ||
      std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) != "ok") {
    error = path + ": integrity check fails: " + sqlite3_errmsg(db);
    ok = false;
  }
  sqlite3_finalize(s);
  s = nullptr;
  // A store killed while it was being created may hold no table yet: that is an empty store.
  bool hasTable = false;
  if (ok && sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE name = 'prefs'", -1, &s,
                               nullptr) == SQLITE_OK)
    hasTable = sqlite3_step(s) == SQLITE_ROW;
  sqlite3_finalize(s);
  s = nullptr;
  if (ok && hasTable) {
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &s, nullptr) != SQLITE_OK) {
      error = path + ": " + sqlite3_errmsg(db);
      ok = false;
    } else {
      int rc;
      // SQLITE_DONE means the rows ran out; another code is a read error, and `out` then keeps the
      // rows read so far.
      while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        out[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] = sqlite3_column_int(s, 1);
      if (rc != SQLITE_DONE) {
        error = path + ": " + sqlite3_errmsg(db);
        ok = false;
      }
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return ok;
}

DataState readDataState(const std::string& app, const std::string& dir) {
  namespace fs = std::filesystem;
  DataState st;
  const std::string save = dir + "/Tumbix.tbx";
  std::error_code ec;
  if (fs::exists(save, ec)) {
    std::string out;
    // Merging stderr into the output puts the app's own message in the error line below.
    const int code = capture(quoted(app) + " save show " + quoted(save) + " 2>&1", out);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    if (code == 0)
      st.save = out;
    else
      st.errors.push_back("save file does not read: " + out);
  }
  const std::string prefs = dir + "/prefs.sqlite";
  if (fs::exists(prefs, ec)) {
    st.prefsFile = true;
    std::string error;
    if (!readPrefs(prefs, st.prefs, error)) st.errors.push_back(error);
  }
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    // rfind with position 0 is a prefix test, so names with a further suffix match too.
    if (name.rfind("Tumbix.tbx.unreadable", 0) == 0 || name.rfind("prefs.sqlite.corrupt", 0) == 0)
      st.errors.push_back("kept aside: " + name);
  }
  return st;
}

}  // namespace killtest
