#pragma once
// Values of scene objects and components that no authored field holds, readable (and some
// settable) from the command line like fields: the object's active flags, name and tag, its
// transform, every component's enabled flag, what sounds and particle systems are doing.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/world.h"

namespace tumbix {

struct PseudoField {
  // "" the object itself, "Transform" its transform, "*" every component, or one type's name.
  const char* owner;
  const char* name;
  nlohmann::json (*get)(const eng::SceneObject&, const eng::Component*);
  // Null when the value only reads. Returns "" or an error text.
  std::string (*set)(eng::SceneObject&, eng::Component*, const nlohmann::json&);
};

const std::vector<PseudoField>& pseudoFields();
// The pseudo-field `name` of `owner` (a component type's name, "Transform" or ""), or null.
const PseudoField* findPseudoField(std::string_view owner, std::string_view name);

}  // namespace tumbix
