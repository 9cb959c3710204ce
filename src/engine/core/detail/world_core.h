#pragma once
// Internal to engine/core: what a World holds and how it runs its lists. Only the core's own
// files include this, so a change here rebuilds the core and nothing that merely uses a World.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace eng::detail {

class WorldCore {
 public:
  explicit WorldCore(World& world);
  static WorldCore& of(const World& world) { return *world.core_; }

  SceneObject& makeObject(std::string name, SceneObject* parent, bool live);
  void activateTree(SceneObject& root);
  SceneObject* instantiate(const Template& t, SceneObject* parent);
  void prepareCopy(const Template& t);
  void destroy(SceneObject& obj, float delay = 0);
  void flushDestroys();
  void clear();
  void frame(float dtReal);
  bool loadSceneNow(const std::string& name);
  void addSystem(std::unique_ptr<System> s);
  void* firstLive(void* (*pick)(const SceneObject&)) const;

  void scheduleCall(Component& c, const OpInfo& op, float delay);
  void scheduleRoutine(Component& c, std::uint64_t routineId, float delay);

  void registerComponent(Component& c);
  void noteChange() { ++changeClock_; }
  void reportMove(SceneObject& o) {
    for (auto& s : systems_) s->objectMoved(o);
  }
  void noteStructureChange() {
    ++structureClock_;
    ++changeClock_;
  }

  struct Timer {
    double due;
    std::uint64_t seq;
    Ref<Component> target;
    const OpInfo* op;  // delayed call, or null for a routine wait
    std::uint64_t routineId;
  };
  struct DelayedDestroy {
    double due;
    Ref<SceneObject> target;
  };
  // Released copies of templates, kept for reuse so that play does not allocate.
  static constexpr std::size_t kReadyCopies = 32;
  // Free blocks of each size kept on hand at every scene load (engine/core/block_pool.h).
  static constexpr std::size_t kSpareBlocks = 8;
  struct Pool {
    std::shared_ptr<const Template> from;
    std::vector<std::unique_ptr<SceneObject>> released;  // until the next compaction
    std::vector<std::unique_ptr<SceneObject>> free;
  };

  World& world_;
  std::vector<std::unique_ptr<SceneObject>> objects_;  // creation order; null once released
  std::vector<SceneObject*> roots_;
  std::vector<Component*> components_;  // creation order; null once released
  std::vector<SceneObject*> pendingDestroy_;
  std::vector<DelayedDestroy> delayedDestroy_;
  std::vector<Timer> timers_;
  // Scratch space kept between frames, so that steady play does not allocate.
  std::vector<Timer> dueTimers_;
  std::vector<SceneObject*> markStack_, destroyBatch_, activateStack_;
  std::vector<std::pair<std::uint64_t, Component*>> compactScratch_;
  bool flushing_ = false;
  std::vector<Pool> pools_;
  std::vector<std::unique_ptr<System>> systems_, addedSystems_;
  int systemPasses_ = 0;
  Time time_;
  Random random_;
  SceneBuilder sceneBuilder_;
  std::string pendingScene_, activeScene_;
  std::uint64_t order_ = 0, timerSeq_ = 0, routineIds_ = 0;
  std::uint64_t transformClock_ = 1;  // stamps transform changes; 0 means "never" to caches
  std::uint64_t changeClock_ = 0, structureClock_ = 0;
  bool dirty_ = false;

 private:
  void runFirstFrames();
  void runHook(std::uint32_t hook, void (Component::*fn)());
  void runTimers(double now);
  void destroyNow(SceneObject& obj);
  void releaseObject(SceneObject& obj);
  void compact();
  void adoptAddedSystems();
  template <class F>
  void eachSystem(F f) {
    ++systemPasses_;
    for (auto& s : systems_) f(*s);
    if (--systemPasses_ == 0 && !addedSystems_.empty()) adoptAddedSystems();
  }
  int poolOf(const Template& t);
  SceneObject* reuse(const Template& t);
  void makeReadyCopy(int pool);
  bool keepForReuse(const SceneObject& obj) const;
  void doSceneLoad();
};

}  // namespace eng::detail
