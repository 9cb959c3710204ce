/*
 * Implements the scene node: activation and component hooks, re-parenting, and transforms worked
 * out from local values. Activation changes run down the tree and stop where an object's effective
 * state stays the same. World position, scale and angle are cached with a reading of the world's
 * transform clock, and a cached value holds until something on the parent chain gets a later
 * stamp. Changes to the transform or parent must therefore end in moved(), or stale world values
 * would be returned.
 */
#include "engine/core/scene_object.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/detail/world_core.h"
#include "engine/core/world.h"

namespace eng {

SceneObject::SceneObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}
SceneObject::~SceneObject() = default;

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  updateHierarchyActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Objects are enabled before their children and disabled after them. An inactive child ends the
// descent, because nothing below it changes.
void SceneObject::updateHierarchyActive(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  detail::WorldCore::of(*world_).noteChange();
  if (now) {
    activateComponents();
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->updateHierarchyActive(true);
  } else {
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->updateHierarchyActive(false);
    deactivateComponents();
  }
}

// Runs onCreate once per component, then onEnable if it is enabled. Components attached by a hook
// have usually run their own hooks in attach(), and the flags keep this loop from repeating them.
void SceneObject::activateComponents() {
  if (!hooksLive_ || destroyed_) return;
  // Index loop: a hook may add components to this object.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->removed_ || !activeInHierarchy_ || destroyed_) continue;
    if (!c->created_) {
      // Set before the call, so a hook that leads back here cannot create the component twice.
      c->created_ = true;
      detail::WorldCore::of(*world_).noteChange();
      c->onCreate();
    }
    // Tested again because onCreate may have disabled the component or deactivated or destroyed
    // the object.
    if (c->enabled_ && !c->enabledHookRan_ && activeInHierarchy_ && !destroyed_) {
      c->enabledHookRan_ = true;
      c->onEnable();
    }
  }
}

void SceneObject::deactivateComponents() {
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    // Only a component whose onEnable ran gets onDisable, which keeps the two paired.
    if (c->enabledHookRan_) {
      c->enabledHookRan_ = false;
      c->onDisable();
    }
  }
}

void SceneObject::setParent(SceneObject* parent, bool keepWorld) {
  if (parent == parent_ || parent == this) return;
  for (SceneObject* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // Read before parent_ changes, since these values depend on the old chain.
  const Vec3 worldPos = position();
  const Vec3 worldScale = lossyScale();
  const Vec3 worldEuler{0, 0, worldAngleZ()};
  auto& oldList = parent_ ? parent_->children_ : detail::WorldCore::of(*world_).roots_;
  oldList.erase(std::remove(oldList.begin(), oldList.end(), this), oldList.end());
  parent_ = parent;
  detail::WorldCore::of(*world_).noteStructureChange();
  // Stamps the new parent even when keepWorld is false, so world values cached under the old
  // parent are dropped here and in all descendants.
  moved();
  (parent_ ? parent_->children_ : detail::WorldCore::of(*world_).roots_).push_back(this);
  if (keepWorld) {
    // Dividing by the parent's scale keeps the world scale: 6 under a parent of 2 gives a local 3.
    // A parent scale of 0 gives 0 instead of a division by zero.
    const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    if (parent_) localEuler_.z = worldEuler.z - parent_->worldAngleZ();
    setPosition(worldPos);  // stamps the move
  }
  updateHierarchyActive(parent_ ? parent_->activeInHierarchy_ : true);
}

SceneObject* SceneObject::root() {
  SceneObject* r = this;
  while (r->parent_) r = r->parent_;
  return r;
}

// With duplicate names the first in child order wins; null when none matches.
SceneObject* SceneObject::findChild(std::string_view n) const {
  for (auto* c : children_)
    if (c->name_ == n) return c;
  return nullptr;
}

const Mat3& SceneObject::localRotation() const {
  // Compared bit for bit: -0 and +0 build different matrices, and NaN is never equal.
  if (!rotationBuilt_ || std::memcmp(&rotationOf_, &localEuler_, sizeof(Vec3)) != 0) {
    rotation_ = Mat3::fromEuler(localEuler_);
    rotationOf_ = localEuler_;
    rotationBuilt_ = true;
  }
  return rotation_;
}

Mat3 SceneObject::worldRotation() const {
  const Mat3& local = localRotation();
  return parent_ ? parent_->worldRotation() * local : local;
}

void SceneObject::moved() {
  // The clock is advanced first, so the stamp is later than that of any value already cached. A
  // position cached at 7 is stale once a move is stamped 8.
  movedAt_ = ++detail::WorldCore::of(*world_).transformClock_;
  detail::WorldCore::of(*world_).noteChange();
  if (reportMoves_) detail::WorldCore::of(*world_).reportMove(*this);
}

bool SceneObject::unchangedSince(std::uint64_t stamp) const {
  // A move stamped exactly at `stamp` counts as unchanged, because the cached value was worked out
  // after it.
  for (const SceneObject* o = this; o; o = o->parent_)
    if (o->movedAt_ > stamp) return false;
  return true;
}

float SceneObject::worldAngleZ() const {
  // Adding 0.0f turns -0 into +0.
  if (!parent_) return localEuler_.z + 0.0f;
  if (!angleAt_ || !unchangedSince(angleAt_)) {
    worldAngle_ = localEuler_.z + parent_->worldAngleZ();
    angleAt_ = detail::WorldCore::of(*world_).transformClock_;
  }
  return worldAngle_;
}

Vec3 SceneObject::lossyScale() const {
  if (!parent_) return localScale_;
  if (!scaleAt_ || !unchangedSince(scaleAt_)) {
    // The parent's call refreshes its own cache too, so siblings asking next can reuse it.
    const Vec3 p = parent_->lossyScale();
    worldScale_ = {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
    scaleAt_ = detail::WorldCore::of(*world_).transformClock_;
  }
  return worldScale_;
}

// Applies scale, then rotation, then position at each level up to the root. Without rotation, 3 at
// scale 2 and position 5 gives 11.
Vec3 SceneObject::transformPoint(Vec3 l) const {
  const Vec3 scaled{l.x * localScale_.x, l.y * localScale_.y, l.z * localScale_.z};
  const Vec3 inParent = localRotation() * scaled + localPosition_;
  return parent_ ? parent_->transformPoint(inParent) : inParent;
}

// Undoes transformPoint from the root down, in reverse order: 11 becomes (11 - 5) / 2 = 3. The
// transpose of a rotation matrix is its inverse. An axis with scale 0 cannot be recovered and
// yields 0.
Vec3 SceneObject::inverseTransformPoint(Vec3 w) const {
  const Vec3 inParent = parent_ ? parent_->inverseTransformPoint(w) : w;
  const Vec3 r = localRotation().transposed() * (inParent - localPosition_);
  auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {div(r.x, localScale_.x), div(r.y, localScale_.y), div(r.z, localScale_.z)};
}

Vec3 SceneObject::position() const {
  if (!parent_) return localPosition_;
  if (!positionAt_ || !unchangedSince(positionAt_)) {
    // localPosition_ is already in the parent's space, so this object's own rotation and scale
    // play no part.
    worldPosition_ = parent_->transformPoint(localPosition_);
    positionAt_ = detail::WorldCore::of(*world_).transformClock_;
  }
  return worldPosition_;
}

void SceneObject::setPosition(Vec3 w) {
  localPosition_ = parent_ ? parent_->inverseTransformPoint(w) : w;
  moved();
}

void SceneObject::translate(Vec3 d) { setPosition(position() + worldRotation() * d); }

Component& SceneObject::addByType(const TypeInfo& type) {
  auto c = type.make();
  Component& ref = *c;
  attach(std::move(c), type);
  return ref;
}

// The owner and type are set before any hook can run. If the object is inactive or its hooks are
// not live yet, created_ stays false and activateComponents() runs the hooks later.
void SceneObject::attach(std::shared_ptr<Component> c, const TypeInfo& type) {
  c->object_ = this;
  c->type_ = &type;
  // Taken before the move empties c. It stays good if a hook adds components, as growing the
  // vector moves only the pointers.
  Component& ref = *c;
  components_.push_back(std::move(c));
  ++componentsVersion_;
  detail::WorldCore::of(*world_).noteStructureChange();
  detail::WorldCore::of(*world_).registerComponent(ref);
  if (hooksLive_ && activeInHierarchy_ && !destroyed_) {
    ref.created_ = true;
    ref.onCreate();
    if (ref.enabled_ && !ref.removed_ && activeInHierarchy_ && !destroyed_) {
      ref.enabledHookRan_ = true;
      ref.onEnable();
    }
  }
}

// Only marks the component and stops its routines; it stays in components_, so loops over that
// list keep their indices. onDisable runs before removed_ is set, so find() can still return the
// component during that hook.
void SceneObject::removeComponent(Component& c) {
  if (c.removed_) return;
  if (c.enabledHookRan_) {
    c.enabledHookRan_ = false;
    c.onDisable();
  }
  c.removed_ = true;
  ++componentsVersion_;
  detail::WorldCore::of(*world_).noteStructureChange();
  c.stopAllRoutines();
  detail::WorldCore::of(*world_).dirty_ = true;
}

// Builds from the root down: B under root A gives "/A/B". Siblings with equal names share a path.
std::string SceneObject::path() const {
  return (parent_ ? parent_->path() : std::string()) + "/" + name_;
}

}  // namespace eng
