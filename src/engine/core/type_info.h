#pragma once
// What each component type says about itself: authored fields, operations and the hooks it uses.
#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace eng {

class Component;
class FieldReader;
class Collider;
class AnimState;
class SceneObject;

enum Hook : std::uint32_t {
  kHookCreate = 1u << 0,
  kHookEnable = 1u << 1,
  kHookDisable = 1u << 2,
  kHookFirstFrame = 1u << 3,
  kHookFrame = 1u << 4,
  kHookStep = 1u << 5,
  kHookLateFrame = 1u << 6,
  kHookTriggerEnter = 1u << 7,
  kHookTriggerStay = 1u << 8,
  kHookTriggerExit = 1u << 9,
  kHookCollisionEnter = 1u << 10,
  kHookParticleHit = 1u << 11,
  kHookStateEntered = 1u << 12,
};

struct FieldInfo {
  std::string name;
  std::string typeName;
  std::function<void(Component&, const nlohmann::json&, FieldReader&)> read;
  std::function<nlohmann::json(const Component&)> write;
};

// The bytes of a parameterless member function of a component type: how code names an operation
// (`invoke(&Type::Member, delay)`) without repeating the name its content knows it by.
using MemberKey = std::array<unsigned char, sizeof(void (Component::*)())>;

struct OpInfo {
  std::string name;
  std::function<void(Component&)> call;
  MemberKey member{};
};

struct TypeInfo {
  std::string name;
  const std::type_info* cppType = nullptr;
  std::function<std::shared_ptr<Component>()> make;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  std::uint32_t hooks = 0;
  // Sets a component of this type to the state of another (null: the type cannot be reused).
  void (*copyState)(Component& to, const Component& from) = nullptr;

  const FieldInfo* field(std::string_view n) const;
  const OpInfo* op(std::string_view n) const;
  const OpInfo* op(const MemberKey& member) const;
};

template <class T>
class TypeBuilder;

// Hooks a component type overrides, found from the types of its member functions.
template <class T>
constexpr std::uint32_t hooksOf();

// The one TypeInfo of a component type, built on first use from T::describe (when T has one).
template <class T>
const TypeInfo& typeInfo();

// Component types by name, for content files and the command line.
class TypeRegistry {
 public:
  template <class T>
  void add() {
    addInfo(typeInfo<T>());
  }
  void addInfo(const TypeInfo& info);
  const TypeInfo* find(std::string_view name) const;
  std::vector<std::string> names() const;

 private:
  std::vector<const TypeInfo*> types_;
};

TypeRegistry& types();

}  // namespace eng
