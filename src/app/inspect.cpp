/*
 * Turns text that names a member of a scene object into a read, a write or an operation call on
 * the live world. parseProbe splits the text and checks the member against the registered types,
 * without needing the object to exist. resolve then finds the object and component in a world, and
 * readProbe or applyProbe acts on that result. Failures come back as message text, with an empty
 * string for success; probeNow runs the whole chain for one read and wraps its failures as JSON.
 */
#include "app/inspect.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdlib>

#include "app/pseudo_fields.h"
#include "engine/content/loader.h"
#include "engine/core/type_info.h"

namespace tumbix {

namespace {

const char* shape(ProbeKind kind) {
  switch (kind) {
    case ProbeKind::Set:
      return "OBJECT_PATH:Component.field[@N]=VALUE";
    case ProbeKind::Call:
      return "OBJECT_PATH:Component.Operation[@N]";
    default:
      return "OBJECT_PATH:Component.field[@N]";
  }
}

// The member checked against what the type (or the object) offers.
std::string checkMember(const Probe& p) {
  if (p.kind == ProbeKind::Call) {
    const eng::TypeInfo* type = eng::types().find(p.component);
    if (p.component.empty()) return "an operation needs its component: Component.Operation";
    if (p.component == "Transform") return "Transform has no operations";
    if (!type) return "no component type " + p.component;
    if (!type->op(p.member)) return p.component + " has no operation \"" + p.member + "\"";
    return "";
  }
  // Stays null only until a lookup succeeds: a real field returns early and a failed lookup
  // returns its error, so the Set check below can dereference it.
  const PseudoField* pseudo = nullptr;
  if (p.component.empty() || p.component == "Transform") {
    pseudo = findPseudoField(p.component, p.member);
    if (!pseudo && p.component.empty())
      return "an object has no field \"" + p.member + "\" (its own are active, " +
             "activeInHierarchy, name and tag; a component's are Component.field)";
    if (!pseudo) return "Transform has no field \"" + p.member + "\"";
  } else {
    const eng::TypeInfo* type = eng::types().find(p.component);
    if (!type) return "no component type " + p.component;
    if (type->field(p.member)) return "";
    pseudo = findPseudoField(p.component, p.member);
    if (!pseudo) return p.component + " has no field \"" + p.member + "\"";
  }
  if (p.kind == ProbeKind::Set && !pseudo->set) return "\"" + p.member + "\" can be read, not set";
  return "";
}

}  // namespace

std::string parseProbe(const std::string& given, ProbeKind kind, Probe& out) {
  out = Probe{};
  out.kind = kind;
  out.given = given;
  std::string target = given;
  if (kind == ProbeKind::Set) {
    // Splitting at the first equals sign lets the value contain more of them, as well as colons
    // and @.
    const auto eq = given.find('=');
    if (eq == std::string::npos) return "\"" + given + "\" is not " + shape(kind);
    target = given.substr(0, eq);
    out.value = given.substr(eq + 1);
  }
  // Example: "/Hub:Clock.rate@30=2" gives object "/Hub", component "Clock", member "rate", frame
  // 30 and value "2".
  const auto colon = target.rfind(':');
  if (colon == std::string::npos || colon == 0 || target[0] != '/')
    return "\"" + given + "\" is not " + shape(kind);
  out.object = target.substr(0, colon);
  std::string member = target.substr(colon + 1);
  if (const auto at = member.rfind('@'); at != std::string::npos) {
    const std::string n = member.substr(at + 1);
    char* end = nullptr;
    errno = 0;
    const long long frame = std::strtoll(n.c_str(), &end, 10);
    // strtoll alone would accept leading spaces or a sign, so the text must be all digits; errno
    // catches a number too large for long long.
    const bool digits = !n.empty() && n.find_first_not_of("0123456789") == std::string::npos;
    if (!digits || *end != '\0' || errno != 0 || frame < 1)
      return "\"@" + n + "\" is not a frame number (1 is the first frame)";
    out.frame = frame;
    member.resize(at);
  }
  // Without a dot the component stays empty, which means a field of the object itself. Later dots
  // stay in the member.
  const auto dot = member.find('.');
  if (dot != std::string::npos) {
    out.component = member.substr(0, dot);
    out.member = member.substr(dot + 1);
  } else {
    out.member = member;
  }
  if (out.member.empty() || (dot != std::string::npos && out.component.empty()))
    return "\"" + given + "\" is not " + shape(kind);
  return checkMember(out);
}

ProbeTarget resolve(eng::World& w, const Probe& p) {
  ProbeTarget t;
  t.object = w.findByPath(p.object);
  // A destroyed object is reported like a missing one, with an empty target.
  if (!t.object || t.object->destroyed()) return {};
  // These fields belong to the object, so the target counts as found with no component.
  if (p.component.empty() || p.component == "Transform") {
    t.found = true;
    return t;
  }
  // The first component of the type wins. If none matches, the object stays set while found is
  // false, which lets probeNow tell the two failures apart.
  for (const auto& c : t.object->components())
    if (c->type().name == p.component) {
      t.component = c.get();
      t.found = true;
      break;
    }
  return t;
}

nlohmann::json readProbe(eng::World&, const Probe& p, const ProbeTarget& t) {
  // A real field takes precedence over a pseudo field of the same name, the same order as in
  // checkMember. The pseudo path dereferences the object, so the target must have been found.
  if (t.component)
    if (const eng::FieldInfo* f = t.component->type().field(p.member))
      return f->write(*t.component);
  const PseudoField* pseudo = findPseudoField(p.component, p.member);
  return pseudo ? pseudo->get(*t.object, t.component) : nlohmann::json(nullptr);
}

std::string applyProbe(eng::World& w, const Probe& p, const ProbeTarget& t) {
  if (p.kind == ProbeKind::Call) {
    const eng::OpInfo* op = t.component ? t.component->type().op(p.member) : nullptr;
    if (!op) return p.component + " has no operation \"" + p.member + "\"";
    op->call(*t.component);
    return "";
  }
  if (t.component && t.component->type().field(p.member))
    return eng::content::setField(w, *t.component, p.member, p.value);
  const PseudoField* pseudo = findPseudoField(p.component, p.member);
  if (!pseudo || !pseudo->set) return "\"" + p.member + "\" can be read, not set";
  // Parsing without exceptions: 5 becomes a number and true a boolean, while a word such as abc is
  // discarded and kept as text below.
  nlohmann::json v = nlohmann::json::parse(p.value, nullptr, false);
  if (v.is_discarded()) v = p.value;  // a bare word is a text, as for authored fields
  return pseudo->set(*t.object, t.component, v);
}

// Reads at once, so an @N suffix is checked by the parser but doesn't delay the read.
std::string probeNow(eng::World& w, const std::string& given) {
  Probe p;
  std::string error = parseProbe(given, ProbeKind::Trace, p);
  if (error.empty()) {
    const ProbeTarget t = resolve(w, p);
    if (t.found) return readProbe(w, p, t).dump();
    error = t.object ? "object \"" + p.object + "\" has no component " + p.component
                     : "no object at \"" + p.object + "\"";
  }
  return nlohmann::json{{"error", error}}.dump();
}

}  // namespace tumbix
