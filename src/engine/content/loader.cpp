/*
 * Turns JSON content files into object trees in a World and collects what is wrong with them as
 * LoadErrors. A file is parsed, its top level checked, and its tree handed to a Builder, which
 * creates the objects, fills in their components and stores references to other objects until the
 * tree is complete. Only then are the references looked up; if anything failed, the new objects
 * are destroyed, otherwise the caller activates them, which runs their hooks. A template must pass
 * a trial build in a scratch world before it is cached or returned to an outside caller.
 */
#include "engine/content/loader.h"

#include <map>
#include <set>

#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/platform/files.h"

namespace eng::content {

using nlohmann::json;

// Gives "file: where: message", or "file: message" when there is no position, so a missing file
// reads "scenes/A.json: file not found".
std::string LoadError::text() const {
  return file + ": " + (where.empty() ? "" : where + ": ") + message;
}

namespace {

// Content files are read whole; anything far larger than one is refused.
constexpr std::size_t kMaxContentFile = 64u << 20;
// A template file larger than this (a level) keeps its text rather than its parsed tree, which
// takes about three and a half times the memory, and parses it again when it is built (once a
// level start): twenty levels held as trees were about 5 MB of the heap in play.
constexpr std::size_t kTemplateKeptAsText = 16u << 10;

// "" when read; else what is wrong ("file not found", "a folder where a file should be", ...).
std::string readFile(const std::string& full, std::string& out) {
  std::string why;
  switch (platform::readTextFile(full, kMaxContentFile, out, why)) {
    case platform::FileRead::Ok:
      return "";
    case platform::FileRead::Missing:
      return "file not found";
    // The one result that leaves the switch: the reason is then the text the platform call put in
    // `why`.
    case platform::FileRead::Failed:
      break;
  }
  return why;
}

std::string lineOf(const std::string& text, std::size_t byte) {
  std::size_t line = 1;
  for (std::size_t i = 0; i < byte && i < text.size(); ++i)
    if (text[i] == '\n') ++line;
  return "line " + std::to_string(line);
}

// Parses a content file; syntax errors name the line. `keepText` receives the file's text.
bool parseFile(const std::string& rel, json& out, std::vector<LoadError>& errors,
               std::string* keepText = nullptr) {
  std::string text;
  if (std::string why = readFile(Assets::root() + "/" + rel, text); !why.empty()) {
    errors.push_back({rel, "", why});
    return false;
  }
  try {
    out = json::parse(text);
  } catch (const json::parse_error& e) {
    errors.push_back({rel, lineOf(text, e.byte), e.what()});
    return false;
  } catch (const json::exception& e) {
    // A number too large for a double comes without a position: find the number it quotes.
    const std::string what = e.what();
    // The number is taken from between the last two quotes of the message: one ending in '1e999'
    // yields 1e999, whose first place in the text gives the line. If either search fails, the
    // error goes out without a position.
    const auto close = what.rfind('\'');
    const auto open = close == std::string::npos ? close : what.rfind('\'', close - 1);
    const auto at =
        open == std::string::npos ? open : text.find(what.substr(open + 1, close - open - 1));
    errors.push_back({rel, at == std::string::npos ? "" : lineOf(text, at), what});
    return false;
  }
  // Moved out last, because the error branches above still need the text to count lines. On
  // failure the caller's string is left as it was.
  if (keepText) *keepText = std::move(text);
  return true;
}

// A file's top level holds one key; any other is reported like an unknown key of an object.
bool onlyTopKey(const json& doc, const char* key, const std::string& rel,
                std::vector<LoadError>& errors) {
  // The loop runs on after a stray key, so one load reports them all. `doc` must already be known
  // to be an object.
  bool ok = true;
  for (auto& [k, v] : doc.items())
    if (k != key) {
      errors.push_back({rel, "/" + k, "unknown key \"" + k + "\""});
      ok = false;
    }
  return ok;
}

class JsonTemplate;

// Builds object trees from JSON in one file, collecting errors with their JSON pointer.
class Builder : public FieldReader {
 public:
  // The world and the error list are borrowed and must outlive the builder. One builder serves one
  // file, since each error it adds itself carries `file_`.
  Builder(World& w, std::string file, std::vector<LoadError>& errors)
      : world_(w), file_(std::move(file)), errors_(errors) {}

  SceneObject* buildObject(const json& j, const std::string& ptr, SceneObject* parent);
  void resolveAll();
  void addRoot(SceneObject* o) { roots_.push_back(o); }
  bool failed() const { return errorCount_ > 0; }

  // Field readers report here without knowing their position, so where_ has to be set before a
  // reader is called.
  void error(const std::string& message) override { addError(where_, message); }
  void resolveObject(const std::string& path,
                     std::function<std::string(SceneObject*)> set) override {
    // The target may stand later in the file and not exist yet. The owner and position are stored
    // now because both members change as the next fields are read.
    fixups_.push_back({path, owner_, where_, std::move(set)});
  }
  TemplateRef resolveTemplate(const std::string& name) override {
    // Errors from the template's own file go to a separate list first, so that the line naming the
    // reference comes before its causes.
    std::vector<LoadError> errs;
    auto t = findTemplate(name, errs);
    if (!t) {
      addError(where_, "template \"" + name + "\" cannot be used");
      // These errors bypass addError, as they carry another file's name, so the count has to be
      // raised by hand or failed() would miss them.
      for (auto& e : errs) errors_.push_back(e), ++errorCount_;
    } else {
      world_.prepareCopy(*t);
    }
    return t;
  }
  std::shared_ptr<const Asset> resolveAsset(const std::string& path,
                                            const std::type_info& kind) override {
    std::string err;
    auto a = Assets::load(path, kind, err);
    if (!a) addError(where_, "asset \"" + path + "\": " + err);
    return a;
  }

 private:
  struct Fixup {
    std::string path;
    SceneObject* owner;
    std::string where;
    std::function<std::string(SceneObject*)> set;
  };
  void addError(const std::string& where, const std::string& message) {
    errors_.push_back({file_, where, message});
    ++errorCount_;
  }
  void readTransform(const json& j, const std::string& ptr, SceneObject& o);
  void readComponents(const json& j, const std::string& ptr, SceneObject& o);
  void applyFields(const json& j, const std::string& ptr, Component& c, bool skipReserved);
  SceneObject* lookup(const std::string& path, SceneObject* owner) const;

  World& world_;
  std::string file_;
  std::vector<LoadError>& errors_;
  // Counted apart from errors_.size(), because the caller's list may already hold errors from
  // earlier work that must not fail this build.
  int errorCount_ = 0;
  // Where a path starting with "/" begins. The callers add each top object after building it, so
  // the list is complete only when resolveAll runs.
  std::vector<SceneObject*> roots_;
  std::vector<Fixup> fixups_;
  // The object whose fields are being read, from which relative paths in those fields start.
  SceneObject* owner_ = nullptr;
  std::string where_;
};

// Holds a template as a parsed tree or, for a large one, as text, and builds every copy from it
// with a new Builder. At any time just one of root_ and text_ is in use, and an empty text_ means
// root_.
class JsonTemplate : public Template {
 public:
  JsonTemplate(std::string name, std::string file, json root)
      : name_(std::move(name)), file_(std::move(file)), root_(std::move(root)) {}
  const std::string& name() const override { return name_; }
  SceneObject* instantiate(World& world) const override {
    std::vector<LoadError> errors;
    // Hooks wait for activateTree below, so they first run when all fields and references of the
    // copy are set. This interface has no error list to return, hence the logging.
    SceneObject* o = buildDeferred(world, errors);
    if (!o) {
      for (auto& e : errors) log::error(e.text());
      return nullptr;
    }
    world.activateTree(*o);
    return o;
  }
  // Builds the tree without running hooks; null (and nothing left behind) on error.
  SceneObject* buildDeferred(World& world, std::vector<LoadError>& errors) const {
    if (text_.empty()) return buildFrom(root_, world, errors);
    // The text was parsed and checked when it was read.
    const json doc = json::parse(text_, nullptr, false);
    // With exceptions turned off, a failed parse gives a discarded value instead of throwing, so
    // it has to be tested for here.
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("template")) {
      errors.push_back({file_, "", "cannot be parsed again"});
      return nullptr;
    }
    return buildFrom(doc["template"], world, errors);
  }
  const std::string& file() const { return file_; }

  // Drops the parsed tree for the file's text, from which every later copy is built.
  void keepAsText(std::string text) {
    prototype();  // settled while the tree is at hand
    text_ = std::move(text);
    // A null root_ would make reusable() answer false. The prototype() call above has already set
    // prototypeTried_, so the answer found with the tree stays in force.
    root_ = json();
  }

  const SceneObject* prototype() const override {
    if (!prototypeTried_) {
      // Set before the attempt, so a template that cannot have a prototype is examined once and
      // later calls return null at once.
      prototypeTried_ = true;
      if (reusable()) {
        // The world is on the heap so that its ownership can move to prototypeWorld_ without
        // moving the world itself, and the pointer to the object in it stays valid.
        auto w = std::make_unique<World>();
        std::vector<LoadError> errors;
        if (const SceneObject* o = buildDeferred(*w, errors)) {
          prototype_ = o;
          prototypeWorld_ = std::move(w);
        }
      }
    }
    return prototype_;
  }

 private:
  SceneObject* buildFrom(const json& root, World& world, std::vector<LoadError>& errors) const {
    Builder b(world, file_, errors);
    SceneObject* o = b.buildObject(root, "/template", nullptr);
    // A null object needs no cleanup below: buildObject returns null only before it has created
    // one, or after a nested copy has removed itself.
    if (o) {
      b.addRoot(o);
      b.resolveAll();
    }
    if (b.failed()) {
      if (o) {
        world.destroy(*o);
        world.flushDestroys();
      }
      return nullptr;
    }
    return o;
  }

  // One object, no copies of other templates, and only components that can be reset.
  bool reusable() const {
    // Children and nested instances rule a template out at once. A template without components
    // passes, and with components each type must be registered and have copyState.
    if (!root_.is_object() || root_.contains("children") || root_.contains("instance"))
      return false;
    if (!root_.contains("components")) return true;
    const json& cs = root_["components"];
    if (!cs.is_array()) return false;
    for (const json& c : cs) {
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) return false;
      const TypeInfo* type = types().find(c["type"].get<std::string>());
      if (!type || !type->copyState) return false;
    }
    return true;
  }

  std::string name_, file_;
  json root_;
  std::string text_;  // a large template's file, when root_ was dropped
  // Built on first use, in a world of its own where no hook ever runs.
  mutable bool prototypeTried_ = false;
  // Owns the object that prototype_ points to, so the two are set together and last as long as the
  // template.
  mutable std::unique_ptr<World> prototypeWorld_;
  mutable const SceneObject* prototype_ = nullptr;
};

// Keyed by the name as asked for, and filled only with templates that passed their trial build.
std::map<std::string, std::shared_ptr<JsonTemplate>>& templateCache() {
  static std::map<std::string, std::shared_ptr<JsonTemplate>> c;
  return c;
}
// Names whose trial build is running now, further up the call stack. findTemplate looks here to
// avoid starting a second trial of the same name.
std::set<std::string>& validating() {
  static std::set<std::string> v;
  return v;
}

const std::set<std::string> kObjectKeys = {"name",     "tag",      "active",   "outliveLoads",
                                           "position", "scale",    "rotation", "components",
                                           "children", "instance", "overrides"};

// Most mistakes are recorded and the build goes on, so that one load reports as many as possible.
// A returned object may therefore be incomplete, and callers must ask failed() before using it.
// `ptr` is the JSON pointer of `j`, extended for each part that is read.
SceneObject* Builder::buildObject(const json& j, const std::string& ptr, SceneObject* parent) {
  if (!j.is_object()) {
    addError(ptr, "expected an object");
    return nullptr;
  }
  for (auto& [k, v] : j.items())
    if (!kObjectKeys.count(k)) addError(ptr + "/" + k, "unknown key \"" + k + "\"");

  SceneObject* o = nullptr;
  if (j.contains("instance")) {
    // A copy of a template placed inside this tree.
    where_ = ptr + "/instance";
    if (!j["instance"].is_string()) {
      addError(where_, "expected template name");
      return nullptr;
    }
    // The cast holds because findTemplate, where this reference comes from, makes nothing but
    // JsonTemplates.
    auto t = std::static_pointer_cast<const JsonTemplate>(resolveTemplate(j["instance"]));
    if (!t) return nullptr;
    std::vector<LoadError> errs;
    // Not instantiate, which would run hooks before the outer tree is ready. The copy resolves its
    // own references before it gets a parent, so ".." inside a template cannot climb out of it and
    // "/" starts at the template's own root.
    o = t->buildDeferred(world_, errs);
    if (!o) {
      for (auto& e : errs) errors_.push_back(e), ++errorCount_;
      return nullptr;
    }
    if (parent) o->setParent(parent, false);
  } else {
    // Only a plain object must have a name; an instance already has its template's, which the key
    // below may replace.
    if (!j.contains("name") || !j["name"].is_string()) {
      addError(ptr, "object needs a \"name\" text");
      return nullptr;
    }
    o = &world_.createDeferred(j["name"].get<std::string>(), parent);
  }
  if (j.contains("name")) {
    if (j["name"].is_string())
      o->setName(j["name"].get<std::string>());
    else
      addError(ptr + "/name", "expected text");
  }
  if (j.contains("tag")) {
    if (j["tag"].is_string())
      o->setTag(j["tag"].get<std::string>());
    else
      addError(ptr + "/tag", "expected text");
  }
  if (j.contains("active")) {
    if (j["active"].is_boolean())
      o->setActive(j["active"].get<bool>());
    else
      addError(ptr + "/active", "expected bool");
  }
  if (j.contains("outliveLoads")) {
    if (j["outliveLoads"].is_boolean())
      o->setOutliveLoads(j["outliveLoads"].get<bool>());
    else
      addError(ptr + "/outliveLoads", "expected bool");
  }
  // From here on a plain object and an instance are treated alike: keys that are present replace
  // values, and missing ones leave the template's or the default value.
  readTransform(j, ptr, *o);
  if (j.contains("components")) readComponents(j["components"], ptr + "/components", *o);
  // Done before "children", so a path here reaches what the instance brought with it and not
  // objects this entry adds below it.
  if (j.contains("overrides")) {
    // "Type" or "Child/Path:Type" -> field values for a component inside the instance.
    static const json kEmpty = json::object();
    const json& ov = j["overrides"].is_object() ? j["overrides"] : kEmpty;
    if (!j["overrides"].is_object()) addError(ptr + "/overrides", "expected an object");
    for (auto& [key, fields] : ov.items()) {
      const std::string p = ptr + "/overrides/" + key;
      // "Turret/Gun:Weapon" splits into path "Turret/Gun" and type "Weapon". Plain "Weapon" has no
      // colon and gets the path ".", the instance's own root.
      const auto colon = key.rfind(':');
      const std::string objPath = colon == std::string::npos ? "." : key.substr(0, colon);
      const std::string typeName = colon == std::string::npos ? key : key.substr(colon + 1);
      SceneObject* target = lookup(objPath, o);
      const TypeInfo* type = types().find(typeName);
      Component* comp = nullptr;
      if (target && type)
        for (auto& c : target->components())
          if (&c->type() == type) {
            comp = c.get();
            break;
          }
      if (!comp) {
        addError(p, "no component " + typeName + " at \"" + objPath + "\" in the instance");
        continue;
      }
      // Relative object paths among the overriding values start at the component's own object, not
      // at the instance's root.
      owner_ = target;
      // With false, "type" and "enabled" get no special treatment and are looked up as fields like
      // any other key.
      applyFields(fields, p, *comp, false);
    }
  }
  if (j.contains("children")) {
    const json& ch = j["children"];
    if (!ch.is_array()) {
      addError(ptr + "/children", "expected an array");
    } else {
      // A child that cannot be built is passed over and its siblings are still read; its error is
      // enough to fail the whole build.
      for (std::size_t i = 0; i < ch.size(); ++i)
        buildObject(ch[i], ptr + "/children/" + std::to_string(i), o);
    }
  }
  return o;
}

void Builder::readTransform(const json& j, const std::string& ptr, SceneObject& o) {
  // Does nothing when the key is absent. where_ is set first because the codec reports through
  // this builder.
  auto vec = [&](const char* key, auto setter) {
    if (!j.contains(key)) return;
    Vec3 v;
    where_ = ptr + "/" + key;
    FieldCodec<Vec3>::read(j[key], v, *this);
    setter(v);
  };
  vec("position", [&](Vec3 v) { o.setLocalPosition(v); });
  vec("scale", [&](Vec3 v) {
    // Two numbers leave z open, and 1 keeps the depth unscaled: [2, 3] is applied as (2, 3, 1).
    if (j["scale"].is_array() && j["scale"].size() == 2) v.z = 1;
    o.setLocalScale(v);
  });
  vec("rotation", [&](Vec3 v) { o.setLocalEuler(v); });
}

// A bad entry is reported and skipped, so the rest of the array is still checked. Positions use
// the index in the file, as in ".../components/2/type" for the third entry.
void Builder::readComponents(const json& j, const std::string& ptr, SceneObject& o) {
  if (!j.is_array()) return addError(ptr, "expected an array");
  for (std::size_t i = 0; i < j.size(); ++i) {
    const std::string p = ptr + "/" + std::to_string(i);
    const json& cj = j[i];
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
      addError(p, "component needs a \"type\" text");
      continue;
    }
    const std::string typeName = cj["type"].get<std::string>();
    const TypeInfo* type = types().find(typeName);
    // A registered type without a `make` function cannot be created by name and is reported as
    // unknown too.
    if (!type || !type->make) {
      addError(p + "/type", "unknown component type \"" + typeName + "\"");
      continue;
    }
    Component& c = o.addByType(*type);
    if (cj.contains("enabled")) {
      if (cj["enabled"].is_boolean())
        c.setEnabled(cj["enabled"].get<bool>());
      else
        addError(p + "/enabled", "expected bool");
    }
    // resolveObject stores this with each reference, so it must be set before any field of the
    // component is read.
    owner_ = &o;
    applyFields(cj, p, c, true);
  }
}

void Builder::applyFields(const json& j, const std::string& ptr, Component& c, bool skipReserved) {
  if (!j.is_object()) return addError(ptr, "expected an object");
  // The json type keeps its keys sorted, so fields are set in alphabetical order whatever their
  // order in the file. A setter must not count on another field having been read first.
  for (auto& [k, v] : j.items()) {
    if (skipReserved && (k == "type" || k == "enabled")) continue;
    const FieldInfo* f = c.type().field(k);
    where_ = ptr + "/" + k;
    // A misspelt field is an error that fails the load, instead of leaving the default in place
    // unnoticed.
    if (!f) {
      addError(where_, c.type().name + " has no field \"" + k + "\"");
      continue;
    }
    f->read(c, v, *this);
  }
}

// Walks a path from `owner`, or from the roots when it starts with "/". "." and empty parts stay
// in place, ".." goes up, "#1" takes the second child, and other parts take the first child of
// that name. From a gun, "../#1" is its parent's second child, and "/Player/Gun" looks for Player
// among the roots first. Null as soon as a step fails.
SceneObject* Builder::lookup(const std::string& path, SceneObject* owner) const {
  std::string_view rest = path;
  SceneObject* cur = owner;
  // Set only while the walk stands above the roots, where cur is null. One of the two is always
  // usable, which is why cur can be followed below when level is null.
  const std::vector<SceneObject*>* level = nullptr;
  if (!rest.empty() && rest[0] == '/') {
    rest.remove_prefix(1);
    cur = nullptr;
    level = &roots_;
  }
  while (!rest.empty()) {
    const auto slash = rest.find('/');
    const std::string_view seg = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    if (seg == "." || seg.empty()) continue;
    if (seg == "..") {
      if (!cur || !cur->parent()) return nullptr;
      cur = cur->parent();
      level = nullptr;
      continue;
    }
    const std::vector<SceneObject*>& list = level ? *level : cur->children();
    SceneObject* next = nullptr;
    if (seg[0] == '#') {
      const std::size_t idx = std::strtoul(std::string(seg.substr(1)).c_str(), nullptr, 10);
      // An index past the end leaves `next` null, which ends the walk as a missing name does.
      if (idx < list.size()) next = list[idx];
    } else {
      for (auto* o : list)
        if (o->name() == seg) {
          next = o;
          break;
        }
    }
    if (!next) return nullptr;
    cur = next;
    level = nullptr;
  }
  return cur;
}

// To be called once all roots are added. A reference that fails is recorded at the place it was
// read and the others are still tried.
void Builder::resolveAll() {
  for (auto& f : fixups_) {
    SceneObject* o = lookup(f.path, f.owner);
    if (!o) {
      addError(f.where, "no object at \"" + f.path + "\"");
      continue;
    }
    // The callback may refuse the object it is given; a non-empty text is its reason.
    const std::string err = f.set(o);
    if (!err.empty()) addError(f.where, err);
  }
  fixups_.clear();
}

// Reads values given on the command line or by tests: object paths resolve in the world.
class WorldReader : public FieldReader {
 public:
  WorldReader(World& w, SceneObject* owner) : world_(w), owner_(owner) {}
  void error(const std::string& m) override {
    // Only the first error is kept, as result() gives back a single text.
    if (error_.empty()) error_ = m;
  }
  void resolveObject(const std::string& path,
                     std::function<std::string(SceneObject*)> set) override {
    // These objects already exist, so the reference is set at once. Only "." is relative to the
    // owner; other paths are searched for in the world.
    SceneObject* o = path == "." ? owner_ : world_.findByPath(path);
    if (!o) return error("no object at \"" + path + "\"");
    const std::string e = set(o);
    if (!e.empty()) error(e);
  }
  TemplateRef resolveTemplate(const std::string& name) override {
    std::vector<LoadError> errs;
    auto t = findTemplate(name, errs);
    if (!t) error("template \"" + name + "\" cannot be used");
    return t;
  }
  std::shared_ptr<const Asset> resolveAsset(const std::string& path,
                                            const std::type_info& kind) override {
    std::string err;
    auto a = Assets::load(path, kind, err);
    if (!a) error("asset \"" + path + "\": " + err);
    return a;
  }
  const std::string& result() const { return error_; }

 private:
  World& world_;
  SceneObject* owner_;
  std::string error_;
};

// A trial build in a scratch world checks every component, field, reference and asset.
bool trialBuild(const JsonTemplate& t, std::vector<LoadError>& errors) {
  // Must come before the build, during which a reference to this same name can reach findTemplate
  // again.
  validating().insert(t.name());
  World scratch;
  // The list may already hold errors, so success means that none were added, not that it is empty.
  // The trial tree goes away with the scratch world on return.
  const std::size_t before = errors.size();
  t.buildDeferred(scratch, errors);
  validating().erase(t.name());
  return errors.size() == before;
}

}  // namespace

TemplateRef findTemplate(const std::string& name, std::vector<LoadError>& errors) {
  // A hit skips the name checks below, which every cached name has already passed.
  if (auto it = templateCache().find(name); it != templateCache().end()) return it->second;
  // The name becomes part of a file path, so anything that could lead out of the content folder is
  // refused, even ".." in the middle of a word.
  if (name.empty() || name.find("..") != std::string::npos || name[0] == '/') {
    errors.push_back({name, "", "bad template name"});
    return nullptr;
  }
  const std::string rel =
      (name.find('/') == std::string::npos ? "templates/" + name : name) + ".json";
  json doc;
  std::string text;
  if (!parseFile(rel, doc, errors, &text)) return nullptr;
  if (!doc.is_object() || !doc.contains("template")) {
    errors.push_back({rel, "", "a template file holds {\"template\": object}"});
    return nullptr;
  }
  if (!onlyTopKey(doc, "template", rel, errors)) return nullptr;
  auto t = std::make_shared<JsonTemplate>(name, rel, doc["template"]);
  // The outer call for this name is still running its trial, so this one is handed out untested
  // and uncached; the outer call caches its own.
  if (validating().count(name)) return t;  // a template that refers to itself
  // A failure is not cached, so the next request reads the file again and picks up a corrected
  // one.
  if (!trialBuild(*t, errors)) return nullptr;
  // Comes after the trial, which needs the parsed tree. A file of exactly 16384 bytes keeps its
  // tree and one of 16385 is held as text.
  if (text.size() > kTemplateKeptAsText) t->keepAsText(std::move(text));
  templateCache()[name] = t;
  return t;
}

TemplateRef templateFromDocument(const std::string& name, const std::string& file, const json& doc,
                                 std::vector<LoadError>& errors) {
  if (!doc.is_object() || !doc.contains("template")) {
    errors.push_back({file, "", "a template file holds {\"template\": object}"});
    return nullptr;
  }
  if (!onlyTopKey(doc, "template", file, errors)) return nullptr;
  // The template takes its own copy of the tree, so the caller may change or drop the document
  // afterwards. No file is opened, so the name is not checked.
  auto t = std::make_shared<JsonTemplate>(name, file, doc["template"]);
  return trialBuild(*t, errors) ? t : nullptr;
}

bool buildScene(World& world, const std::string& name, std::vector<LoadError>& errors) {
  const std::string rel = "scenes/" + name + ".json";
  json doc;
  if (!parseFile(rel, doc, errors)) return false;
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
    errors.push_back({rel, "", "a scene file holds {\"objects\": [...]}"});
    return false;
  }
  if (!onlyTopKey(doc, "objects", rel, errors)) return false;
  // One builder serves all objects of the scene, so a reference can lead from one top object to
  // another, also to one further down the file.
  Builder b(world, rel, errors);
  std::vector<SceneObject*> built;
  const json& objs = doc["objects"];
  for (std::size_t i = 0; i < objs.size(); ++i)
    if (SceneObject* o = b.buildObject(objs[i], "/objects/" + std::to_string(i), nullptr)) {
      built.push_back(o);
      b.addRoot(o);
    }
  b.resolveAll();
  if (b.failed()) {
    // One error anywhere takes back the whole scene, including the objects that were built without
    // fault.
    for (auto* o : built) world.destroy(*o);
    world.flushDestroys();
    return false;
  }
  for (auto* o : built)
    if (!o->destroyed()) world.activateTree(*o);
  return true;
}

// Scenes go through the same steps as in buildScene but are never activated. Other paths are taken
// as templates and must end in ".json"; one that is already cached gives no errors without being
// read again.
std::vector<LoadError> validateFile(const std::string& rel) {
  std::vector<LoadError> errors;
  if (rel.rfind("scenes/", 0) == 0) {
    World scratch;
    json doc;
    if (!parseFile(rel, doc, errors)) return errors;
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
      errors.push_back({rel, "", "a scene file holds {\"objects\": [...]}"});
      return errors;
    }
    if (!onlyTopKey(doc, "objects", rel, errors)) return errors;
    Builder b(scratch, rel, errors);
    const json& objs = doc["objects"];
    for (std::size_t i = 0; i < objs.size(); ++i)
      if (SceneObject* o = b.buildObject(objs[i], "/objects/" + std::to_string(i), nullptr))
        b.addRoot(o);
    b.resolveAll();
    return errors;
  }
  // "templates/Player.json" becomes "Player" and "levels/Level01.json" becomes "levels/Level01",
  // the two forms findTemplate turns back into the same paths.
  std::string name = rel.substr(0, rel.size() - 5);  // drop ".json"
  if (name.rfind("templates/", 0) == 0) name = name.substr(10);
  findTemplate(name, errors);
  return errors;
}

void installSceneBuilder(World& world) {
  world.setSceneBuilder([](World& w, const std::string& name) {
    // The world learns only success or failure from this callback, so the details have to be
    // logged here.
    std::vector<LoadError> errors;
    const bool ok = buildScene(w, name, errors);
    for (auto& e : errors) log::error(e.text());
    return ok;
  });
}

std::string setField(World& world, Component& c, const std::string& field,
                     const std::string& jsonValue) {
  const FieldInfo* f = c.type().field(field);
  if (!f) return c.type().name + " has no field \"" + field + "\"";
  json v = json::parse(jsonValue, nullptr, false);
  // So 5 sets a number and true a bool, while red, which is not JSON, is passed on as the text
  // "red".
  if (v.is_discarded()) v = jsonValue;  // a bare word is a text
  WorldReader r(world, &c.object());
  f->read(c, v, r);
  return r.result();
}

// Templates still referenced elsewhere live on; only the next request by name reads the file
// again.
void clearCache() { templateCache().clear(); }

}  // namespace eng::content
