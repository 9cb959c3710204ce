/*
 * Converts a Binding to and from JSON, checking names against the type registry while reading, so
 * a component type must be registered before content that names it is read. The target path goes
 * through the reader, whose callback stores the object and checks that it has the component.
 */
#pragma once
// Content form of a Binding: {"target": "/path", "component": "Type", "operation": "Op"}.
// Included by the registration files that describe a component with Binding fields.
#include "engine/core/reflect.h"
#include "engine/ui/widgets.h"

namespace eng {

template <>
struct FieldCodec<Binding> {
  static const char* name() { return "binding"; }
  static void read(const nlohmann::json& j, Binding& v, FieldReader& r) {
    if (!j.is_object()) return r.error("expected {\"target\", \"component\", \"operation\"}");
    for (auto& [k, x] : j.items())
      if (k != "target" && k != "component" && k != "operation")
        return r.error("binding has no key \"" + k + "\"");
    if (!j.contains("component") || !j["component"].is_string() || !j.contains("operation") ||
        !j["operation"].is_string())
      return r.error("binding needs \"component\" and \"operation\" texts");
    v.component = j["component"].get<std::string>();
    v.operation = j["operation"].get<std::string>();
    const TypeInfo* type = types().find(v.component);
    if (!type) return r.error("unknown component type \"" + v.component + "\"");
    if (!type->op(v.operation))
      return r.error(v.component + " has no operation named \"" + v.operation + "\"");
    // A missing or null target is valid and leaves the binding without an object.
    if (!j.contains("target") || j["target"].is_null()) return v.target.reset();
    if (!j["target"].is_string()) return r.error("binding target: expected object path or null");
    // The callback writes through a reference, so v must still be at the same address when it
    // runs. A null object passes without a message here.
    r.resolveObject(j["target"].get<std::string>(), [&v](SceneObject* o) {
      v.target.reset(o);
      if (o && !findComponentByType(*o, v.component))
        return "object " + o->path() + " has no " + v.component;
      return std::string();
    });
  }
  static nlohmann::json write(const Binding& v) {
    // Both arms are wrapped in json to give the conditional one type; the null is accepted again
    // by read.
    return {{"target", v.target ? nlohmann::json(v.target->path()) : nlohmann::json(nullptr)},
            {"component", v.component},
            {"operation", v.operation}};
  }
};

}  // namespace eng
