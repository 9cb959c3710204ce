/*
 * Keeps the objects and components of a world and drives them through a fixed frame: first-frame
 * hooks, fixed steps with their timers, frame hooks, late hooks, drawing, then destroys and a
 * waiting scene load. Destruction has two stages: destroy marks a tree and queues its root, and
 * flushDestroys later runs the disable hooks and releases the objects. Release leaves null slots
 * in the object list until compact closes them, so code walking that list tests for null. Copies
 * of a reusable template go back to a pool and are reset to the template's prototype when next
 * wanted. World itself forwards to WorldCore, which holds the state.
 */
#include "engine/core/world.h"

#include "engine/core/detail/world_core.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/block_pool.h"
#include "engine/core/log.h"

namespace eng::detail {

WorldCore::WorldCore(World& world) : world_(world) {
  // Room for the delayed calls and routine waits of a busy level, so play does not grow it.
  timers_.reserve(256);
  dueTimers_.reserve(256);
}

// Objects and components draw their numbers from the same counter, so the numbers give one
// creation order across both. The object is entered as a root first, and setParent takes it on
// from there when a parent is given.
SceneObject& WorldCore::makeObject(std::string name, SceneObject* parent, bool live) {
  objects_.push_back(std::make_unique<SceneObject>(world_, std::move(name)));
  SceneObject& o = *objects_.back();
  o.order_ = ++order_;
  o.hooksLive_ = live;
  roots_.push_back(&o);
  noteStructureChange();
  if (parent) o.setParent(parent, false);
  return o;
}

void WorldCore::activateTree(SceneObject& root) {
  // Pre-order, object by object: each object's components get their create and enable hooks.
  // A hook may build and activate another tree: that inner pass gets a stack of its own.
  std::vector<SceneObject*> stack;
  // Takes the storage of the shared stack and leaves an empty one behind, which is what a nested
  // activation finds. The larger of the two is kept at the end.
  stack.swap(activateStack_);
  stack.assign(1, &root);
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    o->hooksLive_ = true;
    if (o->activeInHierarchy_) o->activateComponents();
    // Pushed in reverse, so the first child is popped first. An inactive object is marked live
    // too, but its components are not activated here.
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
  if (stack.capacity() > activateStack_.capacity()) activateStack_.swap(stack);
}

// Prefers a released or prepared copy and builds one only when the pool has none. A built copy is
// tagged with its pool so that its release can find the way back. Either way the parent is set
// last, so the creation hooks run while the object is still a root.
SceneObject* WorldCore::instantiate(const Template& t, SceneObject* parent) {
  SceneObject* o = reuse(t);
  if (!o) {
    o = t.instantiate(world_);
    if (o) o->pool_ = poolOf(t);
  }
  if (o && parent) o->setParent(parent, true);
  return o;
}

// Finds the pool of a template or opens one; -1 means its copies are not pooled. Callers keep the
// index and not a pointer, since pools_ may move its elements when it grows. The pool shares
// ownership of the template, so the address it is compared by cannot pass to another template.
int WorldCore::poolOf(const Template& t) {
  for (std::size_t i = 0; i < pools_.size(); ++i)
    if (pools_[i].from.get() == &t) return static_cast<int>(i);
  if (!t.prototype()) return -1;
  std::shared_ptr<const Template> owner = t.weak_from_this().lock();
  if (!owner) return -1;  // not shared: nothing to keep the pool's key alive
  pools_.push_back({std::move(owner), {}, {}});
  // Room for the copies kept ready and those released in one frame, so play does not grow it.
  pools_.back().free.reserve(kReadyCopies);
  pools_.back().released.reserve(kReadyCopies);
  return static_cast<int>(pools_.size() - 1);
}

// Takes the last copy in the free list and puts it through what a new object goes through: state,
// handles, numbers, lists, then hooks. Everything must be set before activateTree, because that
// call runs the create and enable hooks.
SceneObject* WorldCore::reuse(const Template& t) {
  Pool* pool = nullptr;
  for (auto& p : pools_)
    if (p.from.get() == &t) pool = &p;
  if (!pool || pool->free.empty()) return nullptr;
  const SceneObject& proto = *t.prototype();
  std::unique_ptr<SceneObject> owned = std::move(pool->free.back());
  pool->free.pop_back();
  SceneObject& o = *owned;
  // What a fresh build sets, in the order it numbers things: the object, then its components.
  o.name_ = proto.name_;
  o.tag_ = proto.tag_;
  o.activeSelf_ = proto.activeSelf_;
  o.activeInHierarchy_ = proto.activeInHierarchy_;
  o.outliveLoads_ = proto.outliveLoads_;
  o.destroyed_ = false;
  o.hooksLive_ = false;
  o.reportMoves_ = false;
  o.parent_ = nullptr;
  o.localPosition_ = proto.localPosition_;
  o.localScale_ = proto.localScale_;
  o.localEuler_ = proto.localEuler_;
  o.positionAt_ = o.scaleAt_ = o.angleAt_ = 0;
  o.rotationBuilt_ = false;
  ++o.componentsVersion_;
  // releaseObject expired the handles of the previous life; new ones keep references to that life
  // from finding this object.
  o.renewHandles();
  o.order_ = ++order_;
  o.moved();
  objects_.push_back(std::move(owned));
  roots_.push_back(&o);
  noteStructureChange();
  // Components are paired with the prototype's by index. This holds because keepForReuse accepts
  // only the same count and types in the same order, and makeReadyCopy builds them that way.
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    const Component& from = *proto.components_[i];
    c.type_->copyState(c, from);
    c.enabled_ = from.enabled_;
    // With firstFrameDone_ cleared, the component gets its first-frame hook again and stays out of
    // the step and frame hooks until then.
    c.created_ = c.enabledHookRan_ = c.firstFrameDone_ = c.removed_ = false;
    c.runningRoutine_ = 0;
    c.renewHandles();
    registerComponent(c);
  }
  activateTree(o);
  return &o;
}

// Adds at most two copies per call and never goes above kReadyCopies: a pool one short gets one, a
// pool two or more short gets two, a full pool gets none.
void WorldCore::prepareCopy(const Template& t) {
  constexpr std::size_t kReady = kReadyCopies;
  const int index = poolOf(t);
  if (index < 0) return;
  Pool& pool = pools_[static_cast<std::size_t>(index)];
  if (pool.free.size() >= kReady) return;
  // A copy may outlive the interval at which its maker places the next (a snake's venom):
  // two for each reference.
  if (pool.free.size() + 1 < kReady) makeReadyCopy(index);
  makeReadyCopy(index);
}

// Builds a copy from the prototype's components without running a hook or entering it in objects_,
// so searches and hook passes do not meet it. The copied type must have a copyState, which is
// called here without a test.
void WorldCore::makeReadyCopy(int index) {
  Pool& pool = pools_[static_cast<std::size_t>(index)];
  // Outside the world's lists, as a released copy waits; reuse sets it as a fresh one.
  const SceneObject& proto = *pool.from->prototype();
  auto o = std::make_unique<SceneObject>(world_, proto.name_);
  o->pool_ = index;
  for (const auto& from : proto.components_) {
    std::shared_ptr<Component> c = from->type_->make();
    c->object_ = o.get();
    c->type_ = from->type_;
    c->type_->copyState(*c, *from);
    c->reserveRoom();
    o->components_.push_back(std::move(c));
  }
  pool.free.push_back(std::move(o));
}

// Decides whether a released object can stand for a fresh copy later. destroyNow releases the
// children beforehand, so an object that gained children in play can still qualify; one that
// gained or lost a component cannot.
bool WorldCore::keepForReuse(const SceneObject& obj) const {
  if (obj.pool_ < 0 || !obj.children_.empty()) return false;
  // Only the components it was built with, none removed, each one that can be reset.
  const SceneObject* proto = pools_[static_cast<std::size_t>(obj.pool_)].from->prototype();
  if (obj.components_.size() != proto->components_.size()) return false;
  for (std::size_t i = 0; i < obj.components_.size(); ++i) {
    const Component& c = *obj.components_[i];
    if (c.removed_ || c.type_ != proto->components_[i]->type_ || !c.type_->copyState) return false;
  }
  return true;
}

// Numbers only grow, so appending keeps components_ in creation order, the same order compact
// restores by sorting.
void WorldCore::registerComponent(Component& c) {
  c.order_ = ++order_;
  components_.push_back(&c);
}

// A second call on a marked object does nothing. A delayed request holds a Ref, so it comes to
// nothing if the object is released sooner; a zero or negative delay destroys without waiting for
// a due time.
void WorldCore::destroy(SceneObject& obj, float delay) {
  if (obj.destroyed_) return;
  if (delay > 0) {
    delayedDestroy_.push_back({time_.clockExact() + delay, Ref<SceneObject>(&obj)});
    return;
  }
  // Marked now so that no further hooks run; released at the end of the step.
  noteStructureChange();
  markStack_.assign(1, &obj);
  while (!markStack_.empty()) {
    SceneObject* o = markStack_.back();
    markStack_.pop_back();
    o->destroyed_ = true;
    for (auto* c : o->children_) markStack_.push_back(c);
  }
  // Only the top of the tree is queued, since destroyNow reaches the descendants itself. Those are
  // marked by now, so a later destroy of one returns early and it is not released twice. A child
  // queued before its parent is released first and leaves the parent's list.
  pendingDestroy_.push_back(&obj);
}

// Due delayed requests are turned into ordinary ones first, so they are released in this same
// flush. The outer loop repeats because disable hooks may destroy further objects.
void WorldCore::flushDestroys() {
  const double now = time_.clockExact();
  for (std::size_t i = 0; i < delayedDestroy_.size();) {
    if (delayedDestroy_[i].due <= now) {
      if (SceneObject* o = delayedDestroy_[i].target.get()) destroy(*o);
      delayedDestroy_.erase(delayedDestroy_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  while (!pendingDestroy_.empty()) {
    // The two lists trade storage from batch to batch, so steady play does not allocate. A hook
    // run by destroyNow may flush again from inside; such a pass keeps nothing.
    const bool outer = !flushing_;
    std::vector<SceneObject*> batch;
    if (outer) batch.swap(destroyBatch_);
    batch.swap(pendingDestroy_);
    flushing_ = true;
    for (SceneObject* o : batch) destroyNow(*o);
    if (outer) {
      flushing_ = false;
      batch.clear();
      destroyBatch_.swap(batch);
    }
  }
  if (dirty_) compact();
}

// The loop ends because each child removes itself from this object's list before its call returns.
// Disable hooks run while the parent is still attached and the components still exist, and systems
// are told before anything is released.
void WorldCore::destroyNow(SceneObject& obj) {
  // Children first, then detach from the parent, then release.
  while (!obj.children_.empty()) destroyNow(*obj.children_.back());
  if (obj.activeInHierarchy_) obj.deactivateComponents();
  eachSystem([&](System& s) { s.objectDestroyed(obj); });
  auto& list = obj.parent_ ? obj.parent_->children_ : roots_;
  list.erase(std::remove(list.begin(), list.end(), &obj), list.end());
  obj.parent_ = nullptr;
  obj.moved();
  releaseObject(obj);
}

void WorldCore::releaseObject(SceneObject& obj) {
  // Must be asked before the loop below marks the components removed, since keepForReuse turns
  // down an object with a removed component.
  const bool keep = keepForReuse(obj);
  ++obj.componentsVersion_;
  noteStructureChange();
  for (auto& c : obj.components_) {
    c->removed_ = true;
    c->expireHandles();
    c->destroyRoutines();
  }
  obj.expireHandles();
  // Moving or resetting the pointer leaves a null slot, so the other entries keep their positions
  // until compact runs.
  for (auto& p : objects_)
    if (p.get() == &obj) {
      if (keep) {
        // Free for reuse once compaction has dropped it from the lists of live objects.
        pools_[static_cast<std::size_t>(obj.pool_)].released.push_back(std::move(p));
        break;
      }
      // Components go before the object so that their destructors can still read it.
      p->components_.clear();
      p.reset();
      break;
    }
  dirty_ = true;
}

// Drops the null slots, frees the released copies for reuse and rebuilds components_ from what is
// left.
void WorldCore::compact() {
  dirty_ = false;
  objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
  for (auto& pool : pools_) {
    for (auto& o : pool.released) pool.free.push_back(std::move(o));
    pool.released.clear();
  }
  // Rebuild the component list from the live objects, in creation order.
  components_.clear();
  std::vector<std::pair<std::uint64_t, Component*>>& ordered = compactScratch_;
  ordered.clear();
  for (auto& o : objects_) {
    auto& cs = o->components_;
    const auto gone = std::remove_if(
        cs.begin(), cs.end(), [](const std::shared_ptr<Component>& c) { return c->removed_; });
    if (gone != cs.end()) ++o->componentsVersion_;
    cs.erase(gone, cs.end());
    for (auto& c : cs) ordered.emplace_back(c->order_, c.get());
  }
  // Walking the objects does not give creation order when a component was added late. If object 1
  // has components 2 and 5 and object 3 has component 4, the walk yields 2, 5, 4 and the sort
  // yields 2, 4, 5.
  std::sort(ordered.begin(), ordered.end());
  for (auto& [ord, c] : ordered) components_.push_back(c);
}

// Due times count from the step clock inside a step and from the frame clock elsewhere. The
// address of op is kept, so it must stay valid until the timer runs. A null op marks a routine
// wait, as in scheduleRoutine.
void WorldCore::scheduleCall(Component& c, const OpInfo& op, float delay) {
  timers_.push_back({time_.clockExact() + delay, ++timerSeq_, Ref<Component>(&c), &op, 0});
}

void WorldCore::scheduleRoutine(Component& c, std::uint64_t routineId, float delay) {
  timers_.push_back(
      {time_.clockExact() + delay, ++timerSeq_, Ref<Component>(&c), nullptr, routineId});
}

// Moves the due timers out of the list before running them, so the code they call may schedule
// more without disturbing the pass.
void WorldCore::runTimers(double now) {
  // Only timers that existed when the pass began: a zero delay waits for the next pass.
  const std::uint64_t passSeq = timerSeq_;
  std::vector<Timer>& due = dueTimers_;  // frame() runs no pass inside another
  due.clear();
  for (std::size_t i = 0; i < timers_.size();) {
    // The small margin absorbs rounding. A delay of 0.1f set at time 0 is due at about
    // 0.1000000015, while five steps of 0.02 reach about 0.1; without the margin the call would
    // wait one more step.
    if (timers_[i].due <= now + 1e-6 && timers_[i].seq <= passSeq) {
      due.push_back(std::move(timers_[i]));
      // The last timer fills the gap, which is cheap but loses the order, so the due ones are
      // sorted afterwards by time and, when equal, by the order they were scheduled.
      timers_[i] = std::move(timers_.back());
      timers_.pop_back();
    } else {
      ++i;
    }
  }
  std::sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  for (auto& t : due) {
    Component* c = t.target.get();
    // Tested just before each call, because an earlier timer of the same pass may have destroyed
    // this target.
    if (!c || c->removed_ || c->object_->destroyed_) continue;
    if (t.op)
      t.op->call(*c);
    else
      c->resumeRoutine(t.routineId);
  }
  due.clear();
}

// The count is fixed at the start and elements are reached by index, since a hook may add
// components and make the list reallocate. A disabled component is passed over unmarked, so its
// hook comes in a later frame once it is enabled.
void WorldCore::runFirstFrames() {
  const std::size_t n = components_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c->firstFrameDone_ || !c->isActiveAndEnabled()) continue;
    // Set even for types without the hook, because runHook skips components that lack this mark.
    c->firstFrameDone_ = true;
    if (c->type_->hooks & kHookFirstFrame) c->onFirstFrame();
  }
}

void WorldCore::runHook(std::uint32_t hook, void (Component::*fn)()) {
  // Components created during the pass wait for their first-frame hook next frame.
  const std::size_t n = components_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (!(c->type_->hooks & hook) || !c->firstFrameDone_ || !c->isActiveAndEnabled()) continue;
    (c->*fn)();
  }
}

// The order of phases matters: first-frame hooks come before the steps so that new components can
// take part in them, and releases wait until the hook passes are over.
void WorldCore::frame(float dtReal) {
  ++time_.frames_;
  time_.realDt_ = dtReal;
  if (time_.held_) {
    time_.dt_ = 0;
    eachSystem([&](System& s) { s.beginFrame(world_); });
    eachSystem([&](System& s) { s.lateFrame(world_); });
    eachSystem([&](System& s) { s.render(world_); });
    return;
  }
  // The real time is capped before scaling, which bounds the steps of a slow frame. A 2 s stall at
  // scale 1 counts as 1/3 s, about 16 steps of 0.02 with the rest carried over.
  const float dt = std::min(dtReal, 1.0f / 3.0f) * time_.timeScale_;
  time_.dt_ = dt;
  time_.clock_ += dt;

  eachSystem([&](System& s) { s.beginFrame(world_); });
  runFirstFrames();

  time_.accumulator_ += dt;
  // A frame of 0.05 with a step of 0.02 runs two steps and carries 0.01; the next such frame has
  // 0.06 and runs three. The margin admits a step missed by rounding, which can leave a tiny
  // negative rest, cleared after the loop. The scale is tested each time, so a hook that sets it
  // to 0 stops the remaining steps.
  while (time_.accumulator_ + 1e-7 >= time_.fixedStep_ && time_.timeScale_ > 0) {
    time_.accumulator_ -= time_.fixedStep_;
    time_.stepClock_ += time_.fixedStep_;
    // While this is set, Time answers with the step's clock and length, and calls scheduled by
    // hooks count from the step clock.
    time_.inStep_ = true;
    runHook(kHookStep, &Component::onStep);
    eachSystem([&](System& s) { s.physicsStep(world_, static_cast<float>(time_.fixedStep_)); });
    runTimers(time_.stepClock_);
    time_.inStep_ = false;
    flushDestroys();
  }
  if (time_.accumulator_ < 0) time_.accumulator_ = 0;
  // The step clock never runs ahead of the frame clock.
  if (time_.stepClock_ > time_.clock_) time_.stepClock_ = time_.clock_;

  runHook(kHookFrame, &Component::onFrame);
  // Runs the timers that fall between the last step and the frame clock, and those of frames that
  // had no step.
  runTimers(time_.clock_);
  runHook(kHookLateFrame, &Component::onLateFrame);
  eachSystem([&](System& s) { s.lateFrame(world_); });
  eachSystem([&](System& s) { s.render(world_); });
  flushDestroys();
  if (!pendingScene_.empty()) doSceneLoad();
}

void WorldCore::doSceneLoad() {
  const std::string name = std::move(pendingScene_);
  // Cleared before loading, so a scene requested while this one is being built stays pending for a
  // later frame.
  pendingScene_.clear();
  loadSceneNow(name);
}

// Replaces the scene at once: roots not marked to outlive loads are destroyed and flushed before
// the builder runs, so old and new objects do not mix. The scene name is set before the builder is
// called and stays set if it fails.
bool WorldCore::loadSceneNow(const std::string& name) {
  std::vector<SceneObject*> doomed;
  for (auto* r : roots_)
    if (!r->outliveLoads_) doomed.push_back(r);
  for (auto* r : doomed) destroy(*r);
  // Pending calls and routines of discarded objects die with them; the rest keep waiting.
  flushDestroys();
  activeScene_ = name;
  if (!sceneBuilder_) {
    log::error("no scene builder: cannot load \"" + name + "\"");
    return false;
  }
  const bool ok = sceneBuilder_(world_, name);
  // Room for what the scene makes in play (effects, dropped parts), so play does not grow the
  // lists.
  const std::size_t room = 2 * objects_.size() + 64, componentRoom = 2 * components_.size() + 64;
  objects_.reserve(room);
  roots_.reserve(room);
  pendingDestroy_.reserve(room);
  destroyBatch_.reserve(room);
  markStack_.reserve(room);
  delayedDestroy_.reserve(room);
  components_.reserve(componentRoom);
  compactScratch_.reserve(componentRoom);
  blocks::stock(kSpareBlocks);
  // Every copy kept ready gets new life tokens when it is taken up.
  std::size_t tokens = 0;
  for (const Pool& pool : pools_)
    for (const auto& o : pool.free) tokens += 1 + o->components_.size();
  Lifetime::spareTokens(tokens);
  eachSystem([&](System& s) { s.sceneLoaded(world_); });
  return ok;
}

// Works on a copy of the roots and ignores the outlive flag. Timers are dropped last, so calls
// scheduled by disable hooks during the flush go too.
void WorldCore::clear() {
  for (auto* r : std::vector<SceneObject*>(roots_)) destroy(*r);
  delayedDestroy_.clear();
  flushDestroys();
  timers_.clear();
}

// During a pass the new system waits in addedSystems_, because growing or sorting systems_ would
// upset the loop over it.
void WorldCore::addSystem(std::unique_ptr<System> s) {
  addedSystems_.push_back(std::move(s));
  if (systemPasses_ == 0) adoptAddedSystems();
}

void WorldCore::adoptAddedSystems() {
  for (auto& s : addedSystems_) systems_.push_back(std::move(s));
  addedSystems_.clear();
  // A stable sort keeps systems of equal order in the sequence they were added.
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](const auto& a, const auto& b) { return a->order() < b->order(); });
}

// Gives the first non-null result of pick among active objects, skipping null slots and objects
// marked for destruction.
void* WorldCore::firstLive(void* (*pick)(const SceneObject&)) const {
  for (auto& o : objects_)
    if (o && !o->destroyed_ && o->activeInHierarchy_)
      if (void* found = pick(*o)) return found;
  return nullptr;
}

}  // namespace eng::detail

namespace eng {

World::World() : core_(std::make_unique<detail::WorldCore>(*this)) {}
// Clears while core_ still exists, so hooks and component destructors can still use the world.
World::~World() { clear(); }

SceneObject& World::create(std::string name, SceneObject* parent) {
  return core_->makeObject(std::move(name), parent, true);
}
SceneObject& World::createDeferred(std::string name, SceneObject* parent) {
  return core_->makeObject(std::move(name), parent, false);
}
void World::activateTree(SceneObject& root) { core_->activateTree(root); }
SceneObject* World::instantiate(const Template& t, SceneObject* parent) {
  return core_->instantiate(t, parent);
}
void World::prepareCopy(const Template& t) { core_->prepareCopy(t); }
void World::destroy(SceneObject& obj, float delay) { core_->destroy(obj, delay); }
const std::vector<SceneObject*>& World::roots() const { return core_->roots_; }

void* detail::firstLive(const World& world, void* (*pick)(const SceneObject&)) {
  return WorldCore::of(world).firstLive(pick);
}

SceneObject* World::findWithTag(std::string_view tag) const {
  for (auto& o : core_->objects_)
    if (o && !o->destroyed_ && o->activeInHierarchy_ && o->tag_ == tag) return o.get();
  return nullptr;
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  for (auto& o : core_->objects_)
    if (o && !o->destroyed_ && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
  return out;
}

SceneObject* World::findByName(std::string_view name) const {
  for (auto& o : core_->objects_)
    if (o && !o->destroyed_ && o->activeInHierarchy_ && o->name_ == name) return o.get();
  return nullptr;
}

// Walks down one level per segment: "/A/#1/C" takes root A, its second child, then that child's C.
// Indexes start at 0, and a trailing slash is ignored. A path without a leading slash, a lone "/"
// or a segment with no match gives null.
SceneObject* World::findByPath(std::string_view path) const {
  if (path.empty() || path[0] != '/') return nullptr;
  path.remove_prefix(1);
  const std::vector<SceneObject*>* level = &core_->roots_;
  SceneObject* cur = nullptr;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view seg = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    SceneObject* next = nullptr;
    if (!seg.empty() && seg[0] == '#') {
      const std::size_t idx = std::strtoul(std::string(seg.substr(1)).c_str(), nullptr, 10);
      if (idx < level->size()) next = (*level)[idx];
    } else {
      for (auto* o : *level)
        if (!o->destroyed_ && o->name_ == seg) {
          next = o;
          break;
        }
    }
    if (!next) return nullptr;
    cur = next;
    level = &cur->children_;
  }
  return cur;
}

// Inactive objects count, while pooled copies do not, being outside objects_ once released.
std::size_t World::objectCount() const {
  std::size_t n = 0;
  for (auto& o : core_->objects_)
    if (o && !o->destroyed_) ++n;
  return n;
}

std::uint64_t World::transformClock() const { return core_->transformClock_; }
std::uint64_t World::changeClock() const { return core_->changeClock_; }
std::uint64_t World::structureClock() const { return core_->structureClock_; }

Time& World::time() { return core_->time_; }
const Time& World::time() const { return core_->time_; }
void World::setHeld(bool held) { core_->time_.held_ = held; }
bool World::held() const { return core_->time_.held_; }
Random& World::random() { return core_->random_; }

void World::frame(float dtReal) { core_->frame(dtReal); }

void World::setSceneBuilder(SceneBuilder b) { core_->sceneBuilder_ = std::move(b); }
// Only the name is stored, so the last request made in a frame wins.
void World::loadScene(std::string name) { core_->pendingScene_ = std::move(name); }
bool World::loadSceneNow(const std::string& name) { return core_->loadSceneNow(name); }
const std::string& World::activeSceneName() const { return core_->activeScene_; }
bool World::scenePending() const { return !core_->pendingScene_.empty(); }

void detail::adoptSystem(World& world, std::unique_ptr<System> s) {
  WorldCore::of(world).addSystem(std::move(s));
}
// Also searches the systems still waiting to join, so one added during a pass can be found at
// once.
void* detail::findSystem(const World& world, void* (*pick)(System&)) {
  const WorldCore& core = WorldCore::of(world);
  for (auto& s : core.systems_)
    if (void* found = pick(*s)) return found;
  for (auto& s : core.addedSystems_)
    if (void* found = pick(*s)) return found;
  return nullptr;
}

// A timer whose target is gone may still be counted, since runTimers discards it only when it
// falls due.
std::size_t World::pendingTimers() const { return core_->timers_.size(); }

void World::flushDestroys() { core_->flushDestroys(); }
void World::clear() { core_->clear(); }

}  // namespace eng
