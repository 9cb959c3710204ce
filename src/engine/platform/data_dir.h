#pragma once
#include <functional>
#include <string>

#include "engine/core/world.h"

namespace eng::platform {

// The folders a world keeps the player's files in. Each world has its own, so a test or a run
// on a folder of its own leaves every other world where it was.
class Folders final : public System {
 public:
  // The world's folders: the XDG rules unless it was given others.
  static Folders& of(World& world);

  // The persistent data folder: the one given (--data-dir), else $XDG_DATA_HOME/tumbix (an
  // absolute $XDG_DATA_HOME only), else ~/.local/share/tumbix; in the browser, /data. Created on
  // first use, with its parents (mode 0700); a folder that cannot be made is reported once in
  // the log.
  const std::string& data();
  void setData(std::string dir);  // "" returns to the XDG rules

  // The folder for files the game can make again (sprites rasterised in earlier runs): "cache"
  // in the data folder when one was given, else $XDG_CACHE_HOME/tumbix, else ~/.cache/tumbix.
  // Not created.
  std::string cache();

  // The settings folder: the one given, else $XDG_CONFIG_HOME/tumbix, else ~/.config/tumbix.
  // Not created.
  std::string config() const;
  void setConfig(std::string dir);  // "" returns to the XDG rules

  // Writers call written() after each change that reached the data folder (and tell the
  // world's Notices, which say when a change could not be kept); a host whose files need an
  // explicit flush (the web's browser storage) sets the hook.
  void setWrittenHook(std::function<void()> hook) { written_ = std::move(hook); }
  const std::function<void()>& writtenHook() const { return written_; }
  void written() const {
    if (written_) written_();
  }

 private:
  std::string givenData_, givenConfig_;
  std::string data_;  // resolved and created
  bool dataReady_ = false;
  std::function<void()> written_;
};

// Creates a folder and its missing parents; false with `error` set when it cannot.
bool makeDirs(const std::string& path, std::string& error);

}  // namespace eng::platform
