#pragma once
// Places of the running game that the command line names (docs/inspection.md):
//   OBJECT_PATH:Component.member[@N]   a field or operation of the object's first such component
//   OBJECT_PATH:Transform.field[@N]    the object's transform
//   OBJECT_PATH:field[@N]              the object itself (active, activeInHierarchy)
// and, for --set, "=VALUE" after that.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/world.h"

namespace tumbix {

enum class ProbeKind { Trace, Set, Call };

struct Probe {
  ProbeKind kind = ProbeKind::Trace;
  std::string given;      // as given, for messages and trace lines
  std::string object;     // "/A/B"
  std::string component;  // a type name, "Transform", or "" for the object itself
  std::string member;     // field or operation
  long long frame = 1;    // the first frame it applies to
  std::string value;      // --set: the text after '='
};

// Parses a probe as given and checks its type and member against the registered types, so that a
// wrong name fails before anything runs. "" or an error text.
std::string parseProbe(const std::string& given, ProbeKind kind, Probe& out);

// What a probe names in the world as it is now; `object` is null while nothing is there yet,
// `component` is null for the object's own and transform fields.
struct ProbeTarget {
  eng::SceneObject* object = nullptr;
  eng::Component* component = nullptr;
  bool found = false;
};
ProbeTarget resolve(eng::World& w, const Probe& p);

// The value a trace probe names (the target must have been found).
nlohmann::json readProbe(eng::World& w, const Probe& p, const ProbeTarget& t);
// Applies a set or call probe to a found target. "" or an error text.
std::string applyProbe(eng::World& w, const Probe& p, const ProbeTarget& t);

// A trace probe's value now, as JSON text, or {"error": ...} (for the web page's test hook).
std::string probeNow(eng::World& w, const std::string& given);

}  // namespace tumbix
