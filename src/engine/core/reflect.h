#pragma once
// Field codecs: how each authored field type reads from and writes to JSON. Heavy to compile:
// only the registration files that define components' describe() (register_<area>.cpp), the
// content loader and the inspection tools include it; a component's own files stay light.
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace eng {

class Asset;

// What a field codec needs from whoever is reading values (the content loader, --set).
class FieldReader {
 public:
  virtual ~FieldReader() = default;
  // Records an error at the current place.
  virtual void error(const std::string& message) = 0;
  // Resolves an object path later, once the whole tree exists; `set` receives the object or
  // null for a null reference, and returns an error text or "".
  virtual void resolveObject(const std::string& path,
                             std::function<std::string(SceneObject*)> set) = 0;
  virtual TemplateRef resolveTemplate(const std::string& name) = 0;
  virtual std::shared_ptr<const Asset> resolveAsset(const std::string& path,
                                                    const std::type_info& kind) = 0;
};

template <class T, class Enable = void>
struct FieldCodec;

namespace detail {
inline bool isNumber(const nlohmann::json& j) { return j.is_number(); }
std::string jsonTypeName(const nlohmann::json& j);
nlohmann::json floatJson(float v);  // non-finite values as "NaN", "Infinity", "-Infinity"
bool readFloat(const nlohmann::json& j, float& out);
}  // namespace detail

template <>
struct FieldCodec<bool> {
  static const char* name() { return "bool"; }
  static void read(const nlohmann::json& j, bool& v, FieldReader& r) {
    if (!j.is_boolean()) return r.error("expected bool, got " + detail::jsonTypeName(j));
    v = j.get<bool>();
  }
  static nlohmann::json write(const bool& v) { return v; }
};

template <>
struct FieldCodec<int> {
  static const char* name() { return "int"; }
  static void read(const nlohmann::json& j, int& v, FieldReader& r) {
    if (!j.is_number_integer()) return r.error("expected int, got " + detail::jsonTypeName(j));
    // A number above the signed 64-bit range is held unsigned: read as long long it would wrap
    // (18446744073709551516 to -100).
    if (j.is_number_unsigned() && j.get<unsigned long long>() > INT32_MAX)
      return r.error("int out of range");
    const auto x = j.get<long long>();
    if (x < INT32_MIN || x > INT32_MAX) return r.error("int out of range");
    v = static_cast<int>(x);
  }
  static nlohmann::json write(const int& v) { return v; }
};

template <>
struct FieldCodec<float> {
  static const char* name() { return "float"; }
  static void read(const nlohmann::json& j, float& v, FieldReader& r) {
    if (!detail::readFloat(j, v)) r.error("expected float, got " + detail::jsonTypeName(j));
  }
  static nlohmann::json write(const float& v) { return detail::floatJson(v); }
};

template <>
struct FieldCodec<std::string> {
  static const char* name() { return "string"; }
  static void read(const nlohmann::json& j, std::string& v, FieldReader& r) {
    if (!j.is_string()) return r.error("expected string, got " + detail::jsonTypeName(j));
    v = j.get<std::string>();
  }
  static nlohmann::json write(const std::string& v) { return v; }
};

template <>
struct FieldCodec<Vec2> {
  static const char* name() { return "vec2"; }
  static void read(const nlohmann::json& j, Vec2& v, FieldReader& r) {
    if (!j.is_array() || j.size() != 2 || !detail::readFloat(j[0], v.x) ||
        !detail::readFloat(j[1], v.y))
      r.error("expected [x, y]");
  }
  static nlohmann::json write(const Vec2& v) {
    return {detail::floatJson(v.x), detail::floatJson(v.y)};
  }
};

template <>
struct FieldCodec<Vec3> {
  static const char* name() { return "vec3"; }
  static void read(const nlohmann::json& j, Vec3& v, FieldReader& r) {
    if (!j.is_array() || (j.size() != 2 && j.size() != 3) || !detail::readFloat(j[0], v.x) ||
        !detail::readFloat(j[1], v.y) || (j.size() == 3 && !detail::readFloat(j[2], v.z)))
      return r.error("expected [x, y, z]");
    if (j.size() == 2) v.z = 0;
  }
  static nlohmann::json write(const Vec3& v) {
    return {detail::floatJson(v.x), detail::floatJson(v.y), detail::floatJson(v.z)};
  }
};

// Colours: [r, g, b, a] in 0..1 or "#rrggbb" / "#rrggbbaa".
bool parseColorJson(const nlohmann::json& j, Color& out);
template <>
struct FieldCodec<Color> {
  static const char* name() { return "color"; }
  static void read(const nlohmann::json& j, Color& v, FieldReader& r) {
    if (!parseColorJson(j, v)) r.error("expected colour [r, g, b, a] or \"#rrggbb[aa]\"");
  }
  static nlohmann::json write(const Color& v) {
    return {detail::floatJson(v.r), detail::floatJson(v.g), detail::floatJson(v.b),
            detail::floatJson(v.a)};
  }
};

// Byte colours: [r, g, b, a] as 0..255 integers or "#rrggbb[aa]".
bool parseByteColorJson(const nlohmann::json& j, ByteColor& out);
template <>
struct FieldCodec<ByteColor> {
  static const char* name() { return "bytecolor"; }
  static void read(const nlohmann::json& j, ByteColor& v, FieldReader& r) {
    if (!parseByteColorJson(j, v)) r.error("expected byte colour [r, g, b, a] or \"#rrggbb[aa]\"");
  }
  static nlohmann::json write(const ByteColor& v) { return {v.r, v.g, v.b, v.a}; }
};

// References to scene objects: a path ("/A/B", "../Sibling", "Child", "." for the owner) or null.
template <>
struct FieldCodec<Ref<SceneObject>> {
  static const char* name() { return "object"; }
  static void read(const nlohmann::json& j, Ref<SceneObject>& v, FieldReader& r) {
    if (j.is_null()) return v.reset();
    if (!j.is_string()) return r.error("expected object path or null");
    r.resolveObject(j.get<std::string>(), [&v](SceneObject* o) {
      v.reset(o);
      return std::string();
    });
  }
  static nlohmann::json write(const Ref<SceneObject>& v) {
    return v ? nlohmann::json(v->path()) : nlohmann::json(nullptr);
  }
};

// References to a component: the path of the object carrying it.
template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static const char* name() { return C::kTypeName; }
  static void read(const nlohmann::json& j, Ref<C>& v, FieldReader& r) {
    if (j.is_null()) return v.reset();
    if (!j.is_string()) return r.error(std::string("expected path of an object with ") + name());
    r.resolveObject(j.get<std::string>(), [&v](SceneObject* o) {
      if (!o) {
        v.reset();
        return std::string();
      }
      C* c = o->find<C>();
      if (!c) return "object " + o->path() + " has no " + C::kTypeName;
      v.reset(c);
      return std::string();
    });
  }
  static nlohmann::json write(const Ref<C>& v) {
    return v ? nlohmann::json(v->object().path()) : nlohmann::json(nullptr);
  }
};

template <>
struct FieldCodec<TemplateRef> {
  static const char* name() { return "template"; }
  static void read(const nlohmann::json& j, TemplateRef& v, FieldReader& r) {
    if (j.is_null()) return v.reset();
    if (!j.is_string()) return r.error("expected template name");
    v = r.resolveTemplate(j.get<std::string>());
  }
  static nlohmann::json write(const TemplateRef& v) {
    return v ? nlohmann::json(v->name()) : nlohmann::json(nullptr);
  }
};

// Assets (sprites, clips, fonts): a path under content/.
template <class A>
struct FieldCodec<std::shared_ptr<const A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
  static const char* name() { return A::kAssetKind; }
  static void read(const nlohmann::json& j, std::shared_ptr<const A>& v, FieldReader& r) {
    if (j.is_null()) return v.reset();
    if (!j.is_string()) return r.error(std::string("expected ") + name() + " path");
    v = std::static_pointer_cast<const A>(r.resolveAsset(j.get<std::string>(), typeid(A)));
  }
  static nlohmann::json write(const std::shared_ptr<const A>& v) {
    return v ? nlohmann::json(v->path) : nlohmann::json(nullptr);
  }
};

template <class E>
struct FieldCodec<std::vector<E>> {
  static std::string name() { return std::string("array of ") + FieldCodec<E>::name(); }
  static void read(const nlohmann::json& j, std::vector<E>& v, FieldReader& r) {
    if (!j.is_array()) return r.error("expected array");
    v.clear();
    v.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) FieldCodec<E>::read(j[i], v[i], r);
  }
  static nlohmann::json write(const std::vector<E>& v) {
    nlohmann::json a = nlohmann::json::array();
    for (auto& e : v) a.push_back(FieldCodec<E>::write(e));
    return a;
  }
};

namespace detail {
// Passes everything on to another reader and notes whether an error went by.
class NotingReader final : public FieldReader {
 public:
  explicit NotingReader(FieldReader& to) : to_(to) {}
  bool failed() const { return failed_; }
  void error(const std::string& message) override {
    failed_ = true;
    to_.error(message);
  }
  void resolveObject(const std::string& path,
                     std::function<std::string(SceneObject*)> set) override {
    to_.resolveObject(path, std::move(set));
  }
  TemplateRef resolveTemplate(const std::string& name) override {
    return to_.resolveTemplate(name);
  }
  std::shared_ptr<const Asset> resolveAsset(const std::string& path,
                                            const std::type_info& kind) override {
    return to_.resolveAsset(path, kind);
  }

 private:
  FieldReader& to_;
  bool failed_ = false;
};
}  // namespace detail

template <class T>
template <class F, class Check>
TypeBuilder<T>& TypeBuilder<T>::field(const char* name, F T::*member, Check check) {
  // References resolve after the read, into the field itself: only plain values are checked.
  static_assert(std::is_arithmetic_v<F>, "checked fields hold plain values");
  field(name, member);
  info_.fields.back().read = [member, check](Component& c, const nlohmann::json& j,
                                             FieldReader& r) {
    F value = static_cast<T&>(c).*member;
    detail::NotingReader noting(r);
    FieldCodec<F>::read(j, value, noting);
    if (noting.failed()) return;
    if (const std::string wrong = check(value); !wrong.empty()) return r.error(wrong);
    static_cast<T&>(c).*member = value;
  };
  return *this;
}

template <class T>
template <class F>
TypeBuilder<T>& TypeBuilder<T>::field(const char* name, F T::*member) {
  info_.fields.push_back({name, std::string(FieldCodec<F>::name()),
                          [member](Component& c, const nlohmann::json& j, FieldReader& r) {
                            FieldCodec<F>::read(j, static_cast<T&>(c).*member, r);
                          },
                          [member](const Component& c) {
                            return FieldCodec<F>::write(static_cast<const T&>(c).*member);
                          }});
  return *this;
}

}  // namespace eng
