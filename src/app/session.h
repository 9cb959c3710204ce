#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/app.h"
#include "app/inspector.h"
#include "engine/core/world.h"
#include "engine/input/replay.h"
#include "engine/platform/folder_lock.h"
#include "engine/render/window.h"

namespace eng {
class Input;
class Renderer;
}  // namespace eng

namespace tumbix {

// One run of the game, windowed or headless, driven a frame at a time by its host: a loop on
// the desktop, the browser's animation frame on the web.
class Session {
 public:
  // Sets everything up from the options; null with `exitCode` set when it cannot.
  static std::unique_ptr<Session> start(const Options& options, int& exitCode);
  explicit Session(const Options& options);
  ~Session();

  // One frame: input from the window or the replay, World::frame, traces, recording. False
  // once the run is over (its frames done, the window closed, a screenshot failed).
  bool frame();
  // Whether the host should pace frames itself (a window without vsync).
  bool needsPacing() const;
  // The run's summary so far: the scene, the frames run and the game's values.
  nlohmann::json summary();
  // Prints the summary, writes the recording and checks the replay's expectations; the exit code.
  int finish();

  eng::World& world() { return *world_; }
  long long framesRun() const { return frame_; }

 private:
  int setUp();

  Options opt_;
  eng::platform::FolderLock lock_;  // held until the world has written what waits
  std::optional<eng::Replay> replay_;
  std::optional<eng::ReplayRecorder> recorder_;
  std::unique_ptr<eng::Window> window_;  // outlives the world, which draws into it
  std::unique_ptr<eng::World> world_;
  eng::Input* input_ = nullptr;
  eng::Renderer* renderer_ = nullptr;
  std::unique_ptr<Inspector> inspector_;  // only when the command line inspects
  long long frame_ = 0;
  long long frameLimit_ = -1;  // -1: until the window closes
  bool done_ = false;
  int failure_ = 0;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace tumbix
