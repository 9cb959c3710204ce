#pragma once
// The soak driver: the whole game, headless, fed random but seeded input for a long run, with
// scene changes, pauses, deaths, restarts and adverts, checked after every frame.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "game/progress/player_data.h"
#include "soak/checks.h"

namespace eng {
class World;
class Input;
class SceneObject;
}  // namespace eng

namespace soak {

struct Options {
  long long frames = 10000;
  std::uint64_t seed = 1;
  std::string dataDir;          // a fresh temporary folder when empty (removed at the end)
  std::string contentDir;       // the shipped content when empty
  int saveEvery = 30;           // frames between reads of the save file
  long long progressEvery = 0;  // frames between progress lines on stderr (0: none)
};

class Driver {
 public:
  explicit Driver(Options options);
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // Runs every frame; false once a check failed (the run goes on to collect more).
  bool run();
  nlohmann::json report() const;
  long long failures() const { return failures_; }

 private:
  void startApp();
  void stopApp();
  void restartApp();
  void feedInput();
  void feedPointers();
  void act();
  void actInPlay();
  void actOnAdverts();
  void forceScene();
  void pressHiddenButton(const char* operation);
  float nextDt();
  void check();
  void countEvents();
  void fail(const char* kind, const std::string& what);
  bool chance(double p);
  eng::SceneObject* randomHandlerElement();

  eng::log::Capture log_;  // the run's lines, its errors counted each frame
  Options opt_;
  bool ownDataDir_ = false;
  std::string savePath_;
  std::unique_ptr<eng::World> world_;
  eng::Input* input_ = nullptr;
  eng::Random rng_;
  long long frame_ = 0;
  std::string date_ = "20260101";

  struct Finger {
    int id;
    float x, y;
  };
  std::vector<Finger> fingers_;
  std::vector<std::string> keysHeld_;

  // Checks.
  DiamondWatch diamonds_;
  game::PlayerData lastValues_, prevValues_;
  bool recheckSave_ = false;
  bool haveValues_ = false;
  long long failures_ = 0;
  std::vector<std::string> failureLines_;
  std::map<std::string, long long> failureKinds_;

  // What the run did and saw.
  std::map<std::string, long long> counts_;
  std::map<std::string, long long> scenes_;  // scene (and level) starts
  std::map<std::string, long long> logErrors_;
  std::string lastScene_;
  eng::Ref<eng::SceneObject> lastHub_;
  bool lastDamage_ = false, lastPaused_ = false, lastWindow_ = false, lastAdShowing_ = false;
  int lastRequests_ = 0;
  int lastDelivered_ = 0;
  int longestChain_ = 0;
  int levelCount_ = 0;
  long long maxObjects_ = 0;
  double seconds_ = 0;
};

}  // namespace soak
