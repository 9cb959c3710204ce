#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {

class World;
namespace detail {
class WorldCore;
}

// A node of the scene graph: name, tag, active flag, parent and ordered children, a transform
// and components. Created and owned by the World.
class SceneObject : public Lifetime {
 public:
  SceneObject(World& world, std::string name);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  World& world() const { return *world_; }
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool compareTag(std::string_view t) const { return tag_ == t; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  SceneObject* parent() const { return parent_; }
  std::size_t childCount() const { return children_.size(); }
  SceneObject* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  const std::vector<SceneObject*>& children() const { return children_; }
  // Re-parents (nullptr: to the root). keepWorld keeps the world position and scale.
  void setParent(SceneObject* parent, bool keepWorld = true);
  SceneObject* root();
  // Child by name, one level down.
  SceneObject* findChild(std::string_view name) const;

  // Transform. Local values are relative to the parent.
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) {
    localPosition_ = p;
    moved();
  }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) {
    localScale_ = s;
    moved();
  }
  Vec3 localEuler() const { return localEuler_; }
  void setLocalEuler(Vec3 degrees) {
    localEuler_ = degrees;
    moved();
  }
  void rotate(Vec3 degrees) {
    localEuler_ += degrees;
    moved();
  }

  Vec3 position() const;
  void setPosition(Vec3 world);
  // The rotation of the local Euler angles.
  const Mat3& localRotation() const;
  Mat3 worldRotation() const;
  // Product of the scales up the chain (exact without rotated non-uniform parents).
  Vec3 lossyScale() const;
  float worldAngleZ() const;
  // Moves along the object's own axes: rotation applies, scale does not.
  void translate(Vec3 delta);
  Vec3 right() const { return worldRotation() * Vec3{1, 0, 0}; }
  Vec3 up() const { return worldRotation() * Vec3{0, 1, 0}; }
  Vec3 transformPoint(Vec3 local) const;
  // No object from this one up to its root has moved or changed parent since the world's
  // transform clock read `stamp` (World::transformClock).
  bool unchangedSince(std::uint64_t stamp) const;
  // While set, the world's systems hear of every change of this object's own transform or
  // parent (System::objectMoved), so that what they keep about it need not be checked each frame.
  void setReportMoves(bool v) { reportMoves_ = v; }
  bool reportsMoves() const { return reportMoves_; }
  Vec3 inverseTransformPoint(Vec3 world) const;

  // Components.
  template <class T, class... Args>
  T& add(Args&&... args) {
    auto c = std::allocate_shared<T>(blocks::Allocator<T>{}, std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c), typeInfo<T>());
    return ref;
  }
  Component& addByType(const TypeInfo& type);
  template <class T>
  T* find() const {
    for (auto& c : components_) {
      if (c->removed_) continue;
      // Every component carries the type record of its own class, so a final class is
      // recognised by that record without a cast.
      if constexpr (std::is_final_v<T>) {
        if (c->type_ == &typeInfo<T>()) return static_cast<T*>(c.get());
      } else if (auto* t = dynamic_cast<T*>(c.get())) {
        return t;
      }
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> findAll() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->removed_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // First component of this object or its descendants (pre-order).
  template <class T>
  T* findInChildren() const {
    if (auto* t = find<T>()) return t;
    for (auto* ch : children_)
      if (auto* t = ch->findInChildren<T>()) return t;
    return nullptr;
  }
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
  // Changes whenever a component is added, removed or released: what find<T>() returns can
  // only have changed when this has.
  std::uint64_t componentsVersion() const { return componentsVersion_; }
  // Removes a component at the end of the current step.
  void removeComponent(Component& c);

  // Survives scene loads (applies to the whole tree of the root it belongs to).
  void setOutliveLoads(bool v) { outliveLoads_ = v; }
  bool outliveLoads() const { return outliveLoads_; }
  bool destroyed() const { return destroyed_; }
  // "/Root/Child/Leaf" path, for messages and dumps.
  std::string path() const;

 private:
  friend class World;
  friend class detail::WorldCore;
  friend class Component;
  void attach(std::shared_ptr<Component> c, const TypeInfo& type);
  void updateHierarchyActive(bool parentActive);
  // Stamps a change of the object's own transform or parent with the world's transform clock.
  void moved();
  void activateComponents();
  void deactivateComponents();

  // What the transform reads every step comes first, so thousands of objects moving each step
  // touch as few cache lines as they can.
  World* world_;
  SceneObject* parent_ = nullptr;
  std::uint64_t movedAt_ = 0;
  // World-space values as last worked out, and the transform clock they were worked out at
  // (0: not yet); good while nothing up the chain has moved since. They are the very results of
  // working them out again.
  mutable std::uint64_t positionAt_ = 0, scaleAt_ = 0, angleAt_ = 0;
  Vec3 localPosition_{}, localScale_{1, 1, 1}, localEuler_{};
  mutable Vec3 worldPosition_{}, worldScale_{};
  mutable float worldAngle_ = 0;
  // localRotation() for the angles in rotationOf_: rebuilt only when the angles change.
  mutable Mat3 rotation_;
  mutable Vec3 rotationOf_{};
  mutable bool rotationBuilt_ = false;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool outliveLoads_ = false;
  bool destroyed_ = false;  // marked for destruction: no further hooks run
  bool hooksLive_ = false;  // the world has run creation hooks for this object
  bool reportMoves_ = false;
  std::string name_, tag_;
  std::vector<SceneObject*> children_;
  std::uint64_t componentsVersion_ = 0;
  std::vector<std::shared_ptr<Component>> components_;
  std::uint64_t order_ = 0;
  int pool_ = -1;  // the world's pool of the template this object is a copy of
};

// Component T on `o`, or null when `o` is null or has none.
template <class T>
T* findOn(const SceneObject* o) {
  return o ? o->find<T>() : nullptr;
}

}  // namespace eng
