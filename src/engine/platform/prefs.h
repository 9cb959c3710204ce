#pragma once
#include <memory>
#include <string>

namespace eng::platform {

// Integers by text key, kept in prefs.sqlite in the data folder. Every set is committed at once.
class Prefs {
 public:
  static Prefs& get();  // opens the store in the data folder on first use
  bool has(const std::string& key);
  int getInt(const std::string& key);  // 0 when absent
  void setInt(const std::string& key, int value);
  // Closes the store (tests that change the data folder).
  static void reset();

  struct Impl;
  explicit Prefs(std::unique_ptr<Impl> impl);
  ~Prefs();

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng::platform
