#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace eng {

class World;
class Template;
using TemplateRef = std::shared_ptr<const Template>;

// An authored object tree outside any scene. A copy is built fresh, or is a released copy made
// exactly as a fresh one would be (see prototype).
class Template : public std::enable_shared_from_this<Template> {
 public:
  virtual ~Template() = default;
  virtual const std::string& name() const = 0;
  // Builds a copy at the origin with no rotation; its hooks run before this returns.
  virtual SceneObject* instantiate(World& world) const = 0;
  // A copy as built, before any hook, kept outside every scene: the state a released copy is
  // given again so that it can stand for a fresh one. Null when copies are always built: the
  // template has more than one object, or a component whose state is not all in its members.
  virtual const SceneObject* prototype() const { return nullptr; }
};

// A service of the engine that takes part in the frame (physics, input, UI, rendering...).
class System {
 public:
  virtual ~System() = default;
  // Order among systems within one phase; lower first.
  virtual int order() const { return 0; }
  virtual void beginFrame(World&) {}
  virtual void physicsStep(World&, float) {}
  virtual void lateFrame(World&) {}
  virtual void render(World&) {}
  // Called before an object's components are released.
  virtual void objectDestroyed(SceneObject&) {}
  virtual void sceneLoaded(World&) {}
};

// Builds the objects of a named scene; returns false (with the reason logged) if it cannot.
using SceneBuilder = std::function<bool(World&, const std::string& name)>;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Objects.
  SceneObject& create(std::string name, SceneObject* parent = nullptr);
  // Object whose creation hooks wait until activateTree (content loading builds whole trees).
  SceneObject& createDeferred(std::string name, SceneObject* parent = nullptr);
  // Runs creation hooks object by object in pre-order for a deferred tree.
  void activateTree(SceneObject& root);
  SceneObject* instantiate(const Template& t, SceneObject* parent = nullptr);
  // Makes a copy of a template that can be reused ready ahead of its first instantiate (while
  // fewer than a few are ready), so that play does not build one. Content loading calls it for
  // each template a component refers to.
  void prepareCopy(const Template& t);
  // Destroys the object and its children at the end of the current step, or after `delay`
  // seconds of game time.
  void destroy(SceneObject& obj, float delay = 0);
  const std::vector<SceneObject*>& roots() const { return roots_; }
  SceneObject* findWithTag(std::string_view tag) const;
  std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
  SceneObject* findByName(std::string_view name) const;
  // "/A/B/C" from the roots; a segment "#n" picks the n-th child.
  SceneObject* findByPath(std::string_view path) const;
  template <class T>
  T* findComponent() const {
    for (auto& o : objects_)
      if (o && !o->destroyed_ && o->activeInHierarchy_)
        if (auto* c = o->find<T>()) return c;
    return nullptr;
  }
  std::size_t objectCount() const;

  // Counts transform changes of every object (SceneObject::unchangedSince).
  std::uint64_t transformClock() const { return transformClock_; }
  // Counts every change of a transform, a parent, an active or enabled flag, or of which
  // components an object has: while it stands still, what systems read from the scene
  // (through those) is as it was.
  std::uint64_t changeClock() const { return changeClock_; }
  // Counts changes of the object trees alone: objects made, destroyed or given another parent,
  // components added or removed.
  std::uint64_t structureClock() const { return structureClock_; }

  // Time and randomness.
  Time& time() { return time_; }
  // While held, a frame runs the systems (input, UI layout, drawing) and nothing of the game:
  // no hooks, steps, delayed calls or scene loads, and the game clock stands still. The game's
  // own time scale is left alone, so letting go resumes it exactly as it was.
  void setHeld(bool held) { time_.held_ = held; }
  bool held() const { return time_.held_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }

  // One frame of the fixed frame order; dtReal in seconds.
  void frame(float dtReal);

  // Scenes.
  void setSceneBuilder(SceneBuilder b) { sceneBuilder_ = std::move(b); }
  // Takes effect at the end of the current frame (or at once between frames with loadSceneNow).
  void loadScene(std::string name) { pendingScene_ = std::move(name); }
  bool loadSceneNow(const std::string& name);
  const std::string& activeSceneName() const { return activeScene_; }
  bool scenePending() const { return !pendingScene_.empty(); }

  // Systems.
  // A system added during a pass over the systems (from a pointer handler or a trigger
  // callback) joins them once that pass is over.
  template <class S>
  S& addSystem(std::unique_ptr<S> s) {
    S& ref = *s;
    addedSystems_.push_back(std::move(s));
    if (systemPasses_ == 0) adoptAddedSystems();
    return ref;
  }
  template <class S>
  S* system() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<S*>(s.get())) return t;
    for (auto& s : addedSystems_)
      if (auto* t = dynamic_cast<S*>(s.get())) return t;
    return nullptr;
  }

  // Scheduling used by Component.
  void scheduleCall(Component& c, const OpInfo& op, float delay);
  void scheduleRoutine(Component& c, std::uint64_t routineId, float delay);
  std::uint64_t nextRoutineId() { return ++routineIds_; }
  std::size_t pendingTimers() const { return timers_.size(); }

  // Flushes destroys now (tests and the end of each step).
  void flushDestroys();
  // Destroys every object, outliving ones too (shutdown, tests).
  void clear();

 private:
  friend class SceneObject;
  friend class Component;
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

  SceneObject& makeObject(std::string name, SceneObject* parent, bool live);
  void registerComponent(Component& c);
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
  // Released copies of templates, kept for reuse so that play does not allocate.
  struct Pool {
    std::shared_ptr<const Template> from;
    std::vector<std::unique_ptr<SceneObject>> released;  // until the next compaction
    std::vector<std::unique_ptr<SceneObject>> free;
  };
  int poolOf(const Template& t);
  SceneObject* reuse(const Template& t);
  void makeReadyCopy(int pool);
  bool keepForReuse(const SceneObject& obj) const;
  void doSceneLoad();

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
  void noteChange() { ++changeClock_; }
  void noteStructureChange() {
    ++structureClock_;
    ++changeClock_;
  }
  bool dirty_ = false;
};

}  // namespace eng
