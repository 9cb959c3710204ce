#include "app/inspect.h"

#include "engine/content/loader.h"
#include "engine/core/reflect.h"

namespace tumbix {

std::string parseFieldPath(const std::string& spec, FieldPath& out) {
  const auto colon = spec.rfind(':');
  if (colon == std::string::npos || colon == 0)
    return "\"" + spec + "\" is not OBJECT_PATH:Component.field";
  const auto dot = spec.find('.', colon);
  if (dot == std::string::npos || dot == colon + 1 || dot + 1 == spec.size())
    return "\"" + spec + "\" is not OBJECT_PATH:Component.field";
  out.object = spec.substr(0, colon);
  out.component = spec.substr(colon + 1, dot - colon - 1);
  out.field = spec.substr(dot + 1);
  return "";
}

eng::Component* findComponent(eng::World& w, const FieldPath& p, std::string& error) {
  eng::SceneObject* o = w.findByPath(p.object);
  if (!o) {
    error = "no object at \"" + p.object + "\"";
    return nullptr;
  }
  for (auto& c : o->components())
    if (c->type().name == p.component) return c.get();
  error = "object \"" + p.object + "\" has no component " + p.component;
  return nullptr;
}

std::string applySet(eng::World& w, const std::string& spec) {
  const auto eq = spec.find('=');
  if (eq == std::string::npos) return "\"" + spec + "\" is not OBJECT_PATH:Component.field=VALUE";
  FieldPath p;
  if (auto e = parseFieldPath(spec.substr(0, eq), p); !e.empty()) return e;
  std::string error;
  eng::Component* c = findComponent(w, p, error);
  if (!c) return error;
  return eng::content::setField(w, *c, p.field, spec.substr(eq + 1));
}

std::string traceValue(eng::World& w, const FieldPath& p, std::string& error) {
  eng::Component* c = findComponent(w, p, error);
  if (!c) return "";
  const eng::FieldInfo* f = c->type().field(p.field);
  if (!f) {
    error = p.component + " has no field \"" + p.field + "\"";
    return "";
  }
  return f->write(*c).dump();
}

}  // namespace tumbix
