#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace eng {

class World;
class Template;
class System;
namespace detail {
class WorldCore;
// The non-template halves of World's templates (findComponent, addSystem, system): what differs
// per type is passed as a function. Declared here so that World's private part is one pointer.
void* firstLive(const World& world, void* (*pick)(const SceneObject&));
void adoptSystem(World& world, std::unique_ptr<System> s);
void* findSystem(const World& world, void* (*pick)(System&));
}  // namespace detail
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
  // The transform or parent of an object that reports its moves changed
  // (SceneObject::setReportMoves).
  virtual void objectMoved(SceneObject&) {}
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
  const std::vector<SceneObject*>& roots() const;
  SceneObject* findWithTag(std::string_view tag) const;
  std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
  SceneObject* findByName(std::string_view name) const;
  // "/A/B/C" from the roots; a segment "#n" picks the n-th child.
  SceneObject* findByPath(std::string_view path) const;
  // First component T of a live object, in creation order.
  template <class T>
  T* findComponent() const {
    return static_cast<T*>(detail::firstLive(
        *this, [](const SceneObject& o) -> void* { return o.template find<T>(); }));
  }
  std::size_t objectCount() const;

  // Counts transform changes of every object (SceneObject::unchangedSince).
  std::uint64_t transformClock() const;
  // Counts every change of a transform, a parent, an active or enabled flag, or of which
  // components an object has: while it stands still, what systems read from the scene
  // (through those) is as it was.
  std::uint64_t changeClock() const;
  // Counts changes of the object trees alone: objects made, destroyed or given another parent,
  // components added or removed.
  std::uint64_t structureClock() const;

  // Time and randomness.
  Time& time();
  const Time& time() const;
  // While held, a frame runs the systems (input, UI layout, drawing) and nothing of the game:
  // no hooks, steps, delayed calls or scene loads, and the game clock stands still. The game's
  // own time scale is left alone, so letting go resumes it exactly as it was.
  void setHeld(bool held);
  bool held() const;
  Random& random();

  // One frame of the fixed frame order; dtReal in seconds.
  void frame(float dtReal);

  // Scenes.
  void setSceneBuilder(SceneBuilder b);
  // Takes effect at the end of the current frame (or at once between frames with loadSceneNow).
  void loadScene(std::string name);
  bool loadSceneNow(const std::string& name);
  const std::string& activeSceneName() const;
  bool scenePending() const;

  // Systems.
  // A system added during a pass over the systems (from a pointer handler or a trigger
  // callback) joins them once that pass is over.
  template <class S>
  S& addSystem(std::unique_ptr<S> s) {
    S& ref = *s;
    detail::adoptSystem(*this, std::move(s));
    return ref;
  }
  template <class S>
  S* system() const {
    return static_cast<S*>(
        detail::findSystem(*this, [](System& s) -> void* { return dynamic_cast<S*>(&s); }));
  }

  // Delayed calls and routine waits not yet run.
  std::size_t pendingTimers() const;

  // Flushes destroys now (tests and the end of each step).
  void flushDestroys();
  // Destroys every object, outliving ones too (shutdown, tests).
  void clear();

 private:
  // Everything the world holds lives in engine/core/detail/world_core.h, so that a change there
  // rebuilds the core alone; the core's own files reach it with detail::WorldCore::of.
  friend class detail::WorldCore;
  std::unique_ptr<detail::WorldCore> core_;
};

}  // namespace eng
