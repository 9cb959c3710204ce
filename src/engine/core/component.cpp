/*
 * Runs a component's enable and disable hooks and its coroutines. startRoutine takes over a
 * coroutine and runs it to its first wait, which schedules the owner and an id instead of the
 * handle. resumeRoutine looks the id up again and ignores one that is gone. The component owns the
 * coroutine frames and destroys them when they finish, are stopped, or it is destroyed itself.
 */
#include "engine/core/component.h"

#include <algorithm>
#include <string>

#include "engine/core/detail/world_core.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace eng {

Component::~Component() { destroyRoutines(); }

World& Component::world() const { return object_->world(); }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (object_) detail::WorldCore::of(object_->world()).noteChange();
  if (!object_ || removed_ || !object_->hooksLive_ || object_->destroyed_) return;
  // enabledHookRan_ keeps the hooks in pairs: onDisable runs only after an onEnable. It is set
  // before the call, so a hook that changes the state again sees the right value.
  if (enabled && object_->activeInHierarchy_ && created_ && !enabledHookRan_) {
    enabledHookRan_ = true;
    onEnable();
  } else if (!enabled && enabledHookRan_) {
    enabledHookRan_ = false;
    onDisable();
  }
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !removed_ && created_ && object_ && object_->activeInHierarchy_ &&
         !object_->destroyed_;
}

void Component::invokeMember(const MemberKey& member, float delay) {
  const OpInfo* op = type_ ? type_->op(member) : nullptr;
  if (!op) {
    log::error(std::string(type_ ? type_->name : "?") +
               " was asked for a delayed call of a member it does not register as an operation");
    return;
  }
  detail::WorldCore::of(world()).scheduleCall(*this, *op, delay);
}

void Component::startRoutine(Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return;
  const std::uint64_t id = ++detail::WorldCore::of(world()).routineIds_;
  // Owner and id must be set before the first resume, because a wait reads both from the promise.
  h.promise().owner = this;
  h.promise().id = id;
  routines_.push_back({id, h, false});
  resumeRoutine(id);
}

void Component::resumeRoutine(std::uint64_t id) {
  auto it = std::find_if(routines_.begin(), routines_.end(),
                         [id](const RoutineSlot& s) { return s.id == id; });
  if (it == routines_.end() || it->stopped) return;
  Routine::Handle h = it->handle;
  // A routine may start another while it runs, so the outer id is restored afterwards.
  const std::uint64_t outer = runningRoutine_;
  runningRoutine_ = id;
  h.resume();
  runningRoutine_ = outer;
  // The slot vector may have changed while the routine ran.
  it = std::find_if(routines_.begin(), routines_.end(),
                    [id](const RoutineSlot& s) { return s.id == id; });
  if (it != routines_.end() && (it->stopped || it->handle.done())) {
    it->handle.destroy();
    routines_.erase(it);
  }
}

void Component::stopAllRoutines() {
  for (auto it = routines_.begin(); it != routines_.end();) {
    // A running coroutine must not destroy its own frame, so it is only marked and resumeRoutine
    // destroys it.
    if (it->id == runningRoutine_) {
      it->stopped = true;  // destroyed once it returns control
      ++it;
    } else {
      it->handle.destroy();
      it = routines_.erase(it);
    }
  }
}

void Component::destroyRoutines() {
  for (auto& s : routines_) s.handle.destroy();
  routines_.clear();
}

void Wait::await_suspend(Routine::Handle h) const {
  Component* owner = h.promise().owner;
  detail::WorldCore::of(owner->world()).scheduleRoutine(*owner, h.promise().id, seconds);
}

}  // namespace eng
