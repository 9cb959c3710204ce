#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/world.h"

namespace eng::platform {

class Notices;

// Integers by text key, kept in prefs.sqlite in the data folder. Every value is held in memory
// from the moment the store opens, so reads never touch the database; sets change the memory at
// once and are committed by a writer thread of their own (synchronous commits in a write-ahead
// log: a set outlives a crash of the machine within a moment), never on the frame. A database
// that cannot be opened or written never stops the game: the error is logged, the player told
// once, and the values the store refused are kept and tried again until one commit succeeds or
// the game ends (and once more then). A damaged file is moved aside (prefs.sqlite.corrupt...)
// and a fresh one started from the records that can still be read from it, else from the last
// good copy (prefs.sqlite.bak, refreshed after commits that were read back); nothing is deleted.
// The world owns its store, so each world (each test) starts from what its data folder holds.
class Prefs final : public System {
 public:
  // The world's store, opened in the data folder on first use.
  static Prefs& of(World& world);
  // A store of its own over prefs.sqlite in `folder`, closed when it is destroyed; what the player
  // should know (a set not kept, a damaged file) goes to `tell` when given.
  static std::unique_ptr<Prefs> open(const std::string& folder, Notices* tell = nullptr,
                                     std::function<void()> afterWrite = {});
  bool has(const std::string& key) const;
  int getInt(const std::string& key) const;  // 0 when absent
  void setInt(const std::string& key, int value);
  // Waits until every set so far was committed or refused, and reports what happened.
  void flush();
  // Reports, on the caller's thread, what the writer did since the last call: a refused set is
  // logged and told to the player once per run of failures. Run at the start of every frame.
  void poll();

  // Whether every set so far reached the database file (false once the store fell back to
  // memory or while it refuses sets). Waits for the writer first.
  bool persistent();
  const std::string& path() const;

  // Before the notices age, so that what the writer refused is told this frame.
  int order() const override { return -1; }
  void beginFrame(World&) override { poll(); }

  struct Impl;
  explicit Prefs(std::unique_ptr<Impl> impl);
  ~Prefs() override;  // writes what is still waiting

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng::platform
