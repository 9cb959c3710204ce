#pragma once
#include <string>

#include "engine/core/world.h"

namespace tumbix {

// "OBJECT_PATH:Component.field" parts.
struct FieldPath {
  std::string object, component, field;
};
// Parses a --trace spec, or the part before '=' of a --set spec. "" or an error text.
std::string parseFieldPath(const std::string& spec, FieldPath& out);
// Finds the component a path names. Null with `error` set when the object or type is missing.
eng::Component* findComponent(eng::World& w, const FieldPath& p, std::string& error);
// Applies one --set spec. "" or an error text.
std::string applySet(eng::World& w, const std::string& spec);
// The current value of a traced field as JSON text.
std::string traceValue(eng::World& w, const FieldPath& p, std::string& error);

}  // namespace tumbix
