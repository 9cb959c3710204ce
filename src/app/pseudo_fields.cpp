/*
 * Maps names such as Transform.position to functions that read or write the value on a scene
 * object as JSON. findPseudoField picks a row of kFields, and the caller then uses its get or set
 * with the object and, for component rows, the component. The setters parse the JSON completely
 * before they touch the object, so a bad value gives an error text and changes nothing.
 */
#include "app/pseudo_fields.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/reflect.h"
#include "engine/particles/particle_system.h"

namespace tumbix {

namespace {

using eng::Component;
using eng::SceneObject;
using eng::Vec3;
using nlohmann::json;

json vec(Vec3 v) { return eng::FieldCodec<Vec3>::write(v); }

// [x, y] or [x, y, z] of finite numbers; a missing z is `z`.
std::string readVec(const json& j, Vec3& v, float z) {
  // Tests the number after narrowing to float: 1e39 is valid JSON but beyond float's range, so it
  // comes out infinite and is refused.
  auto num = [](const json& n, float& out) {
    if (!n.is_number()) return false;
    out = n.get<float>();
    return std::isfinite(out);
  };
  // The size test must come before the indexing, because reading past the end of a const json
  // array is undefined. On failure v may be half written.
  if (!j.is_array() || (j.size() != 2 && j.size() != 3) || !num(j[0], v.x) || !num(j[1], v.y) ||
      (j.size() == 3 && !num(j[2], v.z)))
    return "expected [x, y] or [x, y, z], got " + j.dump();
  if (j.size() == 2) v.z = z;
  return "";
}

// Strict on purpose of type: 1 and "true" are refused, and get<bool>() would throw on them.
std::string readBool(const json& j, bool& b) {
  if (!j.is_boolean()) return "expected true or false, got " + j.dump();
  b = j.get<bool>();
  return "";
}

// The owner's type name picked the component, so the cast holds; a null reads as null.
template <class T, class F>
json of(const Component* c, F get) {
  const auto* t = dynamic_cast<const T*>(c);
  return t ? json(get(*t)) : json(nullptr);
}

// A nullptr setter makes a row read-only. The "" and Transform rows ignore the component pointer,
// but the "*" row dereferences it unchecked, so its caller must have found a component.
const std::vector<PseudoField> kFields = {
    {"", "active", [](const SceneObject& o, const Component*) { return json(o.activeSelf()); },
     [](SceneObject& o, Component*, const json& j) {
       bool b = false;
       std::string e = readBool(j, b);
       if (e.empty()) o.setActive(b);
       return e;
     }},
    {"", "activeInHierarchy",
     [](const SceneObject& o, const Component*) { return json(o.activeInHierarchy()); }, nullptr},
    {"", "name", [](const SceneObject& o, const Component*) { return json(o.name()); }, nullptr},
    {"", "tag", [](const SceneObject& o, const Component*) { return json(o.tag()); }, nullptr},
    {"Transform", "position",
     [](const SceneObject& o, const Component*) { return vec(o.position()); },
     [](SceneObject& o, Component*, const json& j) {
       Vec3 v;
       // A missing z keeps the present one: [3, 4] moves an object at (1, 2, 5) to (3, 4, 5).
       std::string e = readVec(j, v, o.position().z);
       if (e.empty()) o.setPosition(v);
       return e;
     }},
    {"Transform", "localPosition",
     [](const SceneObject& o, const Component*) { return vec(o.localPosition()); },
     [](SceneObject& o, Component*, const json& j) {
       Vec3 v;
       std::string e = readVec(j, v, o.localPosition().z);
       if (e.empty()) o.setLocalPosition(v);
       return e;
     }},
    {"Transform", "localScale",
     [](const SceneObject& o, const Component*) { return vec(o.localScale()); },
     [](SceneObject& o, Component*, const json& j) {
       Vec3 v;
       // Here a missing z becomes 1, whatever the scale was: [2, 2] gives (2, 2, 1).
       std::string e = readVec(j, v, 1);
       if (e.empty()) o.setLocalScale(v);
       return e;
     }},
    {"Transform", "rotation",
     [](const SceneObject& o, const Component*) { return vec(o.localEuler()); },
     [](SceneObject& o, Component*, const json& j) {
       Vec3 v;
       // These are the local Euler angles. A missing z becomes 0, so a turn about z needs all
       // three numbers, as in [0, 0, 90].
       std::string e = readVec(j, v, 0);
       if (e.empty()) o.setLocalEuler(v);
       return e;
     }},
    {"*", "enabled", [](const SceneObject&, const Component* c) { return json(c->enabled()); },
     [](SceneObject&, Component* c, const json& j) {
       bool b = false;
       std::string e = readBool(j, b);
       if (e.empty()) c->setEnabled(b);
       return e;
     }},
    {"AudioSource", "isPlaying",
     [](const SceneObject&, const Component* c) {
       return of<eng::AudioSource>(c, [](const eng::AudioSource& a) { return a.isPlaying(); });
     },
     nullptr},
    {"AudioSource", "playCount",
     [](const SceneObject&, const Component* c) {
       return of<eng::AudioSource>(c, [](const eng::AudioSource& a) { return a.playCount(); });
     },
     nullptr},
    {"ParticleSystem", "isPlaying",
     [](const SceneObject&, const Component* c) {
       return of<eng::ParticleSystem>(c,
                                      [](const eng::ParticleSystem& p) { return p.isPlaying(); });
     },
     nullptr},
    {"ParticleSystem", "particleCount",
     [](const SceneObject&, const Component* c) {
       return of<eng::ParticleSystem>(
           c, [](const eng::ParticleSystem& p) { return p.particles().size(); });
     },
     nullptr},
};

}  // namespace

// The table is constant and lasts as long as the program, so pointers to its rows can be kept.
const std::vector<PseudoField>& pseudoFields() { return kFields; }

const PseudoField* findPseudoField(std::string_view owner, std::string_view name) {
  // The "*" rows serve component types only: AudioSource with "enabled" finds one, while Transform
  // with "enabled" gives null. The owner is not checked to be a real type.
  const bool component = !owner.empty() && owner != "Transform";
  for (const PseudoField& f : kFields)
    if (f.name == name && (f.owner == owner || (component && std::string_view(f.owner) == "*")))
      return &f;
  return nullptr;
}

}  // namespace tumbix
