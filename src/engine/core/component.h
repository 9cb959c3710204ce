#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/core/type_info.h"

namespace eng {

class World;
namespace detail {
class WorldCore;
}
class SceneObject;

// Behaviour attached to a scene object. Override only the hooks a type needs.
class Component : public Lifetime {
 public:
  virtual ~Component();
  Component() = default;
  Component(const Component&) = delete;

  SceneObject& object() const { return *object_; }
  World& world() const;
  const TypeInfo& type() const { return *type_; }
  // Increases with each component added to the world (ties in draw order, stable iteration).
  std::uint64_t creationOrder() const { return order_; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy, created and not being destroyed.
  bool isActiveAndEnabled() const;

  // Runs operation `fn` of this component after `delay` seconds of game time: a member its type
  // registers as an operation (TypeBuilder::op), so renaming either breaks the build, not the
  // game. Every call schedules one more run; none replaces another.
  template <class C>
  void invoke(void (C::*fn)(), float delay) {
    static_assert(std::is_base_of_v<Component, C>);
    invokeMember(memberKey(fn), delay);
  }
  // Starts a timed routine: it runs at once up to its first wait.
  void startRoutine(Routine routine);
  void stopAllRoutines();
  std::size_t routineCount() const { return routines_.size(); }

  // Hooks.
  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onFirstFrame() {}
  virtual void onFrame() {}
  virtual void onStep() {}
  virtual void onLateFrame() {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerStay(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  virtual void onCollisionEnter(Collider&) {}
  virtual void onParticleHit(SceneObject&) {}
  virtual void onStateEntered(const AnimState&) {}

  // Makes room, from the authored fields, for what the hooks will keep, so that they do not
  // allocate in play. A copy kept ready for a template runs it before it is first taken up.
  virtual void reserveRoom() {}

 protected:
  // Copies nothing of the base: a reusable type's assignment copies just its own members.
  Component& operator=(const Component&) { return *this; }
  // Room for `n` timed routines running at once, so that starting them in play does not allocate.
  void reserveRoutines(std::size_t n) { routines_.reserve(n); }

 private:
  void invokeMember(const MemberKey& member, float delay);

  friend class SceneObject;
  friend class World;
  friend class detail::WorldCore;
  friend struct Wait;

  struct RoutineSlot {
    std::uint64_t id;
    Routine::Handle handle;
    bool stopped = false;
  };
  void resumeRoutine(std::uint64_t id);
  void destroyRoutines();

  SceneObject* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  std::uint64_t order_ = 0;  // creation order across the world
  bool enabled_ = true;
  bool created_ = false;
  bool enabledHookRan_ = false;  // onEnable ran and onDisable has not
  bool firstFrameDone_ = false;
  bool removed_ = false;
  std::vector<RoutineSlot> routines_;
  std::uint64_t runningRoutine_ = 0;
};

template <class C>
MemberKey memberKey(void (C::*fn)()) {
  static_assert(sizeof fn == sizeof(MemberKey));
  MemberKey key;
  std::memcpy(key.data(), &fn, sizeof fn);
  return key;
}

template <class T>
constexpr std::uint32_t hooksOf() {
  std::uint32_t h = 0;
  if constexpr (!std::is_same_v<decltype(&T::onCreate), void (Component::*)()>) h |= kHookCreate;
  if constexpr (!std::is_same_v<decltype(&T::onEnable), void (Component::*)()>) h |= kHookEnable;
  if constexpr (!std::is_same_v<decltype(&T::onDisable), void (Component::*)()>) h |= kHookDisable;
  if constexpr (!std::is_same_v<decltype(&T::onFirstFrame), void (Component::*)()>)
    h |= kHookFirstFrame;
  if constexpr (!std::is_same_v<decltype(&T::onFrame), void (Component::*)()>) h |= kHookFrame;
  if constexpr (!std::is_same_v<decltype(&T::onStep), void (Component::*)()>) h |= kHookStep;
  if constexpr (!std::is_same_v<decltype(&T::onLateFrame), void (Component::*)()>)
    h |= kHookLateFrame;
  using ColliderHook = void (Component::*)(Collider&);
  if constexpr (!std::is_same_v<decltype(&T::onTriggerEnter), ColliderHook>) h |= kHookTriggerEnter;
  if constexpr (!std::is_same_v<decltype(&T::onTriggerStay), ColliderHook>) h |= kHookTriggerStay;
  if constexpr (!std::is_same_v<decltype(&T::onTriggerExit), ColliderHook>) h |= kHookTriggerExit;
  if constexpr (!std::is_same_v<decltype(&T::onCollisionEnter), ColliderHook>)
    h |= kHookCollisionEnter;
  if constexpr (!std::is_same_v<decltype(&T::onParticleHit), void (Component::*)(SceneObject&)>)
    h |= kHookParticleHit;
  if constexpr (!std::is_same_v<decltype(&T::onStateEntered),
                                void (Component::*)(const AnimState&)>)
    h |= kHookStateEntered;
  return h;
}

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}
  TypeInfo& info() { return info_; }
  // Authored field; the codec for F lives in engine/core/reflect.h.
  template <class F>
  TypeBuilder& field(const char* name, F T::*member);
  // Authored field of a plain value that `check` must accept: it returns "" or what is wrong,
  // and a refused value is an error at the field's place and leaves the field as it was.
  template <class F, class Check>
  TypeBuilder& field(const char* name, F T::*member, Check check);
  // Parameterless operation, callable from content bindings and delayed calls.
  TypeBuilder& op(const char* name, void (T::*fn)()) {
    info_.ops.push_back(
        {name, [fn](Component& c) { (static_cast<T&>(c).*fn)(); }, memberKey<T>(fn)});
    return *this;
  }

 private:
  TypeInfo& info_;
};

template <class T>
const TypeInfo& typeInfo() {
  static_assert(std::is_base_of_v<Component, T>);
  static const TypeInfo info = [] {
    TypeInfo i;
    i.name = T::kTypeName;
    i.cppType = &typeid(T);
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      i.make = [] { return std::make_shared<T>(); };
    i.hooks = hooksOf<T>();
    // A type that says its whole state is its members (no handle into a system that its
    // destructor gives back) can be made fresh again by assignment from a fresh copy.
    if constexpr (requires { T::kReusable; }) {
      static_assert(std::is_copy_assignable_v<T>);
      i.copyState = [](Component& to, const Component& from) {
        static_cast<T&>(to) = static_cast<const T&>(from);
      };
    }
    if constexpr (requires(TypeBuilder<T> & b) { T::describe(b); }) {
      TypeBuilder<T> b(i);
      T::describe(b);
    }
    return i;
  }();
  return info;
}

}  // namespace eng
