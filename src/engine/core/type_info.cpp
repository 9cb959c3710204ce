/*
 * Looks up fields, operations and component types by scanning short lists in order, answering null
 * when nothing matches. The registry keeps the first TypeInfo given for a name and holds only its
 * address, so that object must outlive the registry's use of it.
 */
#include "engine/core/type_info.h"

#include <algorithm>

namespace eng {

const FieldInfo* TypeInfo::field(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OpInfo* TypeInfo::op(std::string_view n) const {
  for (auto& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}

const OpInfo* TypeInfo::op(const MemberKey& member) const {
  for (auto& o : ops)
    if (o.member == member) return &o;
  return nullptr;
}

void TypeRegistry::addInfo(const TypeInfo& info) {
  if (!find(info.name)) types_.push_back(&info);
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  for (auto* t : types_)
    if (t->name == name) return t;
  return nullptr;
}

std::vector<std::string> TypeRegistry::names() const {
  std::vector<std::string> out;
  for (auto* t : types_) out.push_back(t->name);
  std::sort(out.begin(), out.end());
  return out;
}

// Built on the first call, so code that registers types during static initialisation finds it
// ready.
TypeRegistry& types() {
  static TypeRegistry registry;
  return registry;
}

}  // namespace eng
