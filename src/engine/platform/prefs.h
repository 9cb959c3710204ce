#pragma once
#include <memory>
#include <string>

namespace eng::platform {

// Integers by text key, kept in prefs.sqlite in the data folder. Every set is committed at once
// (write-ahead log: a set that returned survives the process being killed at any moment). A
// database that cannot be opened or written never stops the game: the error is logged and the
// values live in memory for the rest of the run. A damaged file is moved aside
// (prefs.sqlite.corrupt...) and a fresh one started; nothing is deleted.
class Prefs {
 public:
  static Prefs& get();  // opens the store in the data folder on first use
  bool has(const std::string& key);
  int getInt(const std::string& key);  // 0 when absent
  void setInt(const std::string& key, int value);
  // Closes the store (tests that change the data folder).
  static void reset();

  // Whether sets reach the database file (false once the store fell back to memory).
  bool persistent() const;
  const std::string& path() const;

  struct Impl;
  explicit Prefs(std::unique_ptr<Impl> impl);
  ~Prefs();

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng::platform
