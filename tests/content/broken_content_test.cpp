// Broken copies of the shipped content, one fault at a time, in a content folder of their own:
// every fault gives an error that names the broken file and the place, nothing crashes, and no
// scene starts from the broken content.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/loader.h"
#include "engine/core/asset.h"
#include "engine/core/type_info.h"
#include "engine/core/world.h"
#include "engine/input/replay.h"
#include "engine/platform/temp_dir.h"
#include "engine/register.h"
#include "game/play/replay_fields.h"
#include "game/player/left_joystick.h"
#include "game/register.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// A file that cannot be opened reads as an empty string. BrokenAsset counts on this when the asset
// it is about to write does not exist yet.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes the text by its length, so zero bytes inside it reach the file. The stream is closed when
// the statement ends, so the loader can read the file right after.
void writeText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Calls `fn` on every component entry of a scene or template file (with its JSON pointer) until
// it returns true.
bool eachComponent(json& j, const std::string& ptr,
                   const std::function<bool(json&, const std::string&)>& fn) {
  // json keeps object keys sorted, so the first component found is the first in key order, which
  // may differ from the order in the file.
  if (j.is_object()) {
    for (auto& [k, v] : j.items()) {
      if (k == "components" && v.is_array()) {
        // The search does not go down into a component entry itself, so a "components" key inside
        // a field value is not visited. An index i is added to the pointer as in
        // "/objects/0/components/2".
        for (std::size_t i = 0; i < v.size(); ++i)
          if (v[i].is_object() && fn(v[i], ptr + "/components/" + std::to_string(i))) return true;
      } else if (eachComponent(v, ptr + "/" + k, fn)) {
        return true;
      }
    }
  } else if (j.is_array()) {
    for (std::size_t i = 0; i < j.size(); ++i)
      if (eachComponent(j[i], ptr + "/" + std::to_string(i), fn)) return true;
  }
  return false;
}

// Replaces the first field value of a component that `match` accepts by `by`.
bool replaceFieldValue(json& root,
                       const std::function<bool(const std::string&, const json&)>& match,
                       const json& by) {
  // Walks the components in eachComponent's order and stops at the first match. False means that
  // no field matched and root is unchanged.
  return eachComponent(root, "", [&](json& c, const std::string&) {
    // "type" and "enabled" are skipped because the fault is meant for a component's own fields;
    // changing the type would lead to another error altogether.
    for (auto& [k, v] : c.items())
      if (k != "type" && k != "enabled" && match(k, v)) {
        v = by;
        return true;
      }
    return false;
  });
}

// Whether `field` of component type `type` holds a reference to an object or a component.
bool isReferenceField(const json& component, const std::string& field) {
  // Looks the field up in the registered types, so those must be registered before this is called;
  // the BrokenCopy constructor does that. An unknown type or field counts as no reference.
  if (!component.contains("type") || !component["type"].is_string()) return false;
  const eng::TypeInfo* t = eng::types().find(component["type"].get<std::string>());
  const eng::FieldInfo* f = t ? t->field(field) : nullptr;
  // A reference is declared either as "object" or with the name of a registered component type.
  return f && (f->typeName == "object" || eng::types().find(f->typeName));
}

// Replaces the first string held by a reference field of a component by `by`.
bool replaceReference(json& root, const json& by) {
  // Only a field whose value is itself a string is considered; references held in a list are left
  // alone.
  return eachComponent(root, "", [&](json& c, const std::string&) {
    for (auto& [k, v] : c.items())
      if (v.is_string() && isReferenceField(c, k)) {
        v = by;
        return true;
      }
    return false;
  });
}

// Replaces the first template named by an instance or a template field by `by`.
bool replaceTemplateName(json& j, const json& by) {
  // At each object the order is: its own "instance", then its template fields if it names a
  // registered type, then its children. Only the first hit is changed, which leaves one fault in
  // the file.
  if (j.is_object()) {
    if (j.contains("instance") && j["instance"].is_string()) {
      j["instance"] = by;
      return true;
    }
    if (j.contains("type") && j["type"].is_string())
      if (const eng::TypeInfo* t = eng::types().find(j["type"].get<std::string>()))
        for (auto& [k, v] : j.items())
          if (const eng::FieldInfo* f = t->field(k); f && f->typeName == "template") {
            // A filled list stays a list, now with the bad name as its one element, so the error
            // is about the missing template and not about the kind of value.
            v = v.is_array() && !v.empty() ? json::array({by}) : by;
            return true;
          }
    for (auto& [k, v] : j.items())
      if (replaceTemplateName(v, by)) return true;
  } else if (j.is_array()) {
    for (auto& v : j)
      if (replaceTemplateName(v, by)) return true;
  }
  return false;
}

// The first object of a scene file, or a template's root.
json* firstObject(json& doc) {
  // The pointer leads into doc and is good only as long as doc is not restructured. Null means the
  // document has neither form, and the fault then reports that it does not apply.
  if (doc.contains("objects") && doc["objects"].is_array() && !doc["objects"].empty())
    return &doc["objects"][0];
  if (doc.contains("template") && doc["template"].is_object()) return &doc["template"];
  return nullptr;
}

// Tells an asset path by its leading folder alone; the file need not exist. "sprites/tree.svg"
// matches, "my/sprites/tree.svg" does not.
bool isAssetPath(const json& v) {
  if (!v.is_string()) return false;
  const std::string s = v.get<std::string>();
  for (const char* dir : {"sprites/", "sounds/", "fonts/", "anim/"})
    if (s.rfind(dir, 0) == 0) return true;
  return false;
}

// A change to a JSON content file; false when the file has nothing it could change.
using JsonFault = std::function<bool(json&)>;
// A change to a file's bytes.
using TextFault = std::function<std::string(const std::string&)>;

// One way to break a content file. Exactly one of the two functions is set: onText for damage that
// may leave no valid JSON, onJson for a well-formed file with wrong content.
struct Fault {
  const char* name;
  JsonFault onJson;  // or
  TextFault onText;
  const char* expect;  // part of the message, or "line " for the place of a syntax error
};

// The table is built on first use and kept, because the test cases are generated from it while
// tests are being registered. Cases refer to a fault by its index, and the fault names become part
// of the test names.
const std::vector<Fault>& jsonFaults() {
  static const std::vector<Fault> faults = {
      {"cut short", nullptr, [](const std::string& t) { return t.substr(0, t.size() * 3 / 5); },
       "line "},
      {"stray bracket", nullptr,
       [](const std::string& t) {
         // Searching from index 1 skips the file's opening brace, so the bracket lands in front of
         // the second one. The file must therefore hold a nested object, or insert would throw.
         std::string s = t;
         s.insert(s.find('{', 1), "]");
         return s;
       },
       "line "},
      {"empty", nullptr, [](const std::string&) { return std::string(); }, "line "},
      {"number too large", nullptr,
       [](const std::string& t) {
         // Turns "components": [...] into "components": 1e999, "x": [...]. The syntax stays valid,
         // so the number, too large for a double, is the only thing to complain about. A file
         // without "components" comes back unchanged.
         std::string s = t;
         const auto colon = s.find(": ", s.find("\"components\""));
         return colon == std::string::npos ? s : s.insert(colon + 2, "1e999, \"x\": ");
       },
       "line "},
      {"binary bytes", nullptr,
       [](const std::string&) { return std::string("\x89PNG\r\n\x1a\n\0\0\xff\xfe", 12); },
       "line "},
      // Deep enough to overflow any recursive reader's stack, small enough for the sanitizer run.
      {"nested a hundred thousand deep", nullptr,
       [](const std::string&) { return std::string(100000, '[') + std::string(100000, ']'); },
       "holds"},
      {"unknown top-level key", [](json& j) { return j.is_object() && (j["version"] = 2, true); },
       nullptr, "unknown key"},
      {"unknown key of an object",
       [](json& j) {
         json* o = firstObject(j);
         // The comma operator makes the change and then yields true, the answer for a change that
         // was made. With no object found, the && stops first and the result is false.
         return o && ((*o)["colour"] = 1, true);
       },
       nullptr, "unknown key"},
      {"unknown component type",
       [](json& j) {
         return eachComponent(j, "", [](json& c, const std::string&) {
           // Only the type name changes, so the loader meets a component whose fields it has no
           // description for.
           c["type"] = "NoSuchComponent";
           return true;
         });
       },
       nullptr, "unknown component type"},
      {"unknown field",
       [](json& j) {
         return eachComponent(j, "", [](json& c, const std::string&) {
           // The component keeps its type and valid fields; the extra key is the only fault.
           c["noSuchField"] = 1;
           return true;
         });
       },
       nullptr, "noSuchField"},
      {"wrong type",
       [](json& j) {
         // The replacement is a string, put where the file had a number, so the message must say
         // what kind of value was expected.
         return replaceFieldValue(
             j, [](const std::string&, const json& v) { return v.is_number(); }, "not a number");
       },
       nullptr, "expected"},
      {"dangling reference", [](json& j) { return replaceReference(j, "/No/Such/Object"); },
       nullptr, "/No/Such/Object"},
      {"missing template", [](json& j) { return replaceTemplateName(j, "NoSuchTemplate"); },
       nullptr, "NoSuchTemplate"},
      {"missing asset",
       [](json& j) {
         // The new value still looks like a sprite path, so the fault is the missing file and not
         // the form of the value. The error must repeat this path.
         return replaceFieldValue(
             j, [](const std::string&, const json& v) { return isAssetPath(v); },
             "sprites/no_such_sprite.svg");
       },
       nullptr, "sprites/no_such_sprite.svg"},
  };
  return faults;
}

// Faults of asset files, each given where some content file uses them.
struct AssetFault {
  const char* name;
  const char* asset;   // the broken file
  const char* usedBy;  // a content file that references it
  const char* scene;   // the scene that must not start
  // Gets the bytes the asset has in the copy and returns the ones to write. Faults that make up a
  // file from nothing ignore the argument.
  std::function<std::string(const std::string& original)> bytes;
};

// WAV stores its numbers low byte first: 22050, which is 0x5622, becomes 22 56 00 00.
std::string le32(std::uint32_t v) {
  return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 24)};
}

// A WAV header whose format chunk says `channels` and `bits`, followed by a data chunk.
std::string wav(int channels, int bits, std::uint32_t dataSize, std::size_t dataPresent) {
  // 16 is the length of the format chunk, and the 1 that opens the next line marks plain PCM
  // samples.
  std::string f = "WAVEfmt " + le32(16);
  f += std::string{1, 0, static_cast<char>(channels), 0};
  // The rate is 22050 with 44100 bytes a second and 2 bytes a sample frame. These are the figures
  // of 16-bit mono and stay the same whatever the arguments, so only the channel and bit fields
  // vary.
  f += le32(22050) + le32(22050 * 2) + std::string{2, 0, static_cast<char>(bits), 0};
  f += "data" + le32(dataSize) + std::string(dataPresent, '\0');
  // The RIFF size counts everything after itself. For wav(1, 12, 4, 4) that is 40: 4 for "WAVE",
  // 24 for the format chunk and 12 for the data chunk.
  return "RIFF" + le32(static_cast<std::uint32_t>(f.size())) + f;
}

// The player's animation controller with one change made to its JSON.
std::function<std::string(const std::string&)> onController(std::function<void(json&)> change) {
  // Captures change by value, since the returned function is kept in the fault table long after
  // this call has ended.
  return [change](const std::string& o) {
    json j = json::parse(o);
    change(j);
    return j.dump(2);
  };
}

// The first eight bytes of a PNG and the start of its header chunk, then nothing.
const std::string kPngStart("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0", 18);

// Each row needs a usedBy file that leads to the asset, and a scene that loads that file in turn;
// otherwise the case would find no error to check. The position in the table is the test
// parameter.
const std::vector<AssetFault>& assetFaults() {
  static const std::vector<AssetFault> faults = {
      {"controller cut short", "anim/player.json", "templates/Player.json", "GamePlay",
       [](const std::string& o) { return o.substr(0, o.size() / 3); }},
      {"controller unknown key", "anim/player.json", "templates/Player.json", "GamePlay",
       onController([](json& j) { j["states"][1]["speed"] = 2; })},
      {"controller transition to no state", "anim/player.json", "templates/Player.json", "GamePlay",
       onController([](json& j) { j["states"][0]["transitions"][0]["to"] = "fly"; })},
      {"controller unknown parameter", "anim/player.json", "templates/Player.json", "GamePlay",
       onController([](json& j) {
         j["states"][0]["transitions"][0]["when"] = {{"swim", true}};
       })},
      {"controller missing frame", "anim/player.json", "templates/Player.json", "GamePlay",
       onController([](json& j) { j["states"][1]["frames"][0] = "sprites/no_such_frame.svg"; })},
      {"controller negative length", "anim/player.json", "templates/Player.json", "GamePlay",
       onController([](json& j) { j["states"][1]["length"] = -1; })},
      {"controller no states", "anim/player.json", "templates/Player.json", "GamePlay",
       onController([](json& j) { j["states"] = json::array(); })},
      {"controller number too large", "anim/player.json", "templates/Player.json", "GamePlay",
       [](const std::string& o) {
         // Slips the number in before the first bracket, so the key in front of it gets 1e999 and
         // the array moves to a new key "x". The text stays well-formed apart from the number's
         // range.
         return o.substr(0, o.find('[')) + "1e999, \"x\": " + o.substr(o.find('['));
       }},
      {"controller wrong types", "anim/player.json", "templates/Player.json", "GamePlay",
       onController([](json& j) {
         j["parameters"] = {{"run", 1}};
       })},
      {"png empty", "sprites/broken.png", "templates/Wobblet.json", "GamePlay",
       [](const std::string&) { return std::string(); }},
      {"png cut short", "sprites/broken.png", "templates/Wobblet.json", "GamePlay",
       [](const std::string&) { return kPngStart; }},
      {"png garbage", "sprites/broken.png", "templates/Wobblet.json", "GamePlay",
       [](const std::string&) { return std::string(4096, '\x7f'); }},
      {"wav empty", "sounds/pop.wav", "scenes/GamePlay.json", "GamePlay",
       [](const std::string&) { return std::string(); }},
      {"wav cut short", "sounds/pop.wav", "scenes/GamePlay.json", "GamePlay",
       [](const std::string& o) { return o.substr(0, 100); }},
      {"wav not riff", "sounds/pop.wav", "scenes/GamePlay.json", "GamePlay",
       [](const std::string& o) { return "RIFX" + o.substr(4); }},
      {"wav no channels", "sounds/pop.wav", "scenes/GamePlay.json", "GamePlay",
       [](const std::string&) { return wav(0, 16, 4, 4); }},
      {"wav 12-bit", "sounds/pop.wav", "scenes/GamePlay.json", "GamePlay",
       [](const std::string&) { return wav(1, 12, 4, 4); }},
      {"wav data chunk of 4 GiB", "sounds/pop.wav", "scenes/GamePlay.json", "GamePlay",
       [](const std::string&) { return wav(1, 16, 0xFFFFFFF0u, 8); }},
      {"ogg empty", "sounds/music_meadow.ogg", "templates/GameData.json", "Menu",
       [](const std::string&) { return std::string(); }},
      {"ogg cut short in its headers", "sounds/music_meadow.ogg", "templates/GameData.json", "Menu",
       [](const std::string& o) { return o.substr(0, 300); }},
      {"ogg garbage", "sounds/music_meadow.ogg", "templates/GameData.json", "Menu",
       [](const std::string& o) { return "OggS" + std::string(o.size(), '\x33'); }},
      {"svg empty", "sprites/tree.svg", "levels/Level01.json", "GamePlay",
       [](const std::string&) { return std::string(); }},
      {"svg not xml", "sprites/tree.svg", "levels/Level01.json", "GamePlay",
       [](const std::string&) { return std::string("this is not a picture"); }},
      {"svg cut short", "sprites/tree.svg", "levels/Level01.json", "GamePlay",
       [](const std::string& o) { return o.substr(0, o.size() / 2); }},
      {"svg without a size", "sprites/tree.svg", "levels/Level01.json", "GamePlay",
       [](const std::string&) {
         // Well-formed XML with no width, height or viewBox, so there is nothing to take a picture
         // size from.
         return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
       }},
      {"svg a billion pixels wide", "sprites/tree.svg", "levels/Level01.json", "GamePlay",
       [](const std::string&) {
         // The drawing is valid and tiny; only the stated size is absurd. At 10^18 pixels it has
         // to be refused from its numbers, since no buffer could hold it.
         return std::string(
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000000000\" "
             "height=\"1000000000\"><rect width=\"10\" height=\"10\"/></svg>");
       }},
      {"ttf empty", "fonts/Comfortaa-Bold.ttf", "scenes/Menu.json", "Menu",
       [](const std::string&) { return std::string(); }},
      {"ttf cut short", "fonts/Comfortaa-Bold.ttf", "scenes/Menu.json", "Menu",
       [](const std::string& o) { return o.substr(0, 2000); }},
      {"ttf garbage", "fonts/Comfortaa-Bold.ttf", "scenes/Menu.json", "Menu",
       [](const std::string& o) { return std::string(o.size(), '\x5a'); }},
  };
  return faults;
}

// A fresh copy of the shipped content for one case, and the loader pointed at it.
class BrokenCopy {
 public:
  BrokenCopy() {
    fs::copy(TUMBIX_DEFAULT_CONTENT_DIR, dir_.path() + "/content", fs::copy_options::recursive);
    // The types are registered here because the loader and the reference and template helpers look
    // components up by name.
    eng::registerEngineTypes();
    game::registerGameTypes();
    eng::Assets::setRoot(root());
    // Both caches are emptied after the root changes; otherwise a file loaded earlier from intact
    // content could hide the fault.
    eng::Assets::clearCache();
    eng::content::clearCache();
  }
  // Puts the shipped content back for the tests that follow. The body runs before dir_ is
  // destroyed, so the root is moved away before its folder goes.
  ~BrokenCopy() {
    eng::Assets::setRoot(TUMBIX_DEFAULT_CONTENT_DIR);
    eng::Assets::clearCache();
    eng::content::clearCache();
  }
  std::string root() const { return dir_.path() + "/content"; }
  std::string file(const std::string& rel) const { return root() + "/" + rel; }

 private:
  TempDir dir_;
};

// Puts each error on its own line for a failure message, or gives " none" for an empty list, so
// the message reads on after "errors:".
std::string listErrors(const std::vector<eng::content::LoadError>& errors) {
  std::string s;
  for (const auto& e : errors) s += "\n  " + e.text();
  return s.empty() ? " none" : s;
}

// Builds `scene` from the broken copy: it must fail and leave nothing behind.
void expectSceneRefused(const std::string& scene) {
  // The scene comes from the current asset root, so a BrokenCopy must be alive here and the fault
  // already written.
  eng::World world;
  std::vector<eng::content::LoadError> errors;
  EXPECT_FALSE(eng::content::buildScene(world, scene, errors)) << scene << " was built";
  // Objects are counted after one frame, so the check also covers anything a partly built scene
  // would bring in during that frame.
  world.frame(1.0f / 60);
  EXPECT_EQ(world.objectCount(), 0u) << scene;
}

// One file paired with one fault. The fault is kept as an index, so the case stays cheap to copy
// and both the test and its name look up the same table row.
struct JsonCase {
  std::string file;   // the broken file
  std::string entry;  // the file whose loading meets it
  std::string scene;  // the scene that must not start
  std::size_t fault;  // index into jsonFaults()
};

// Pairs each of the 6 files with each of the 14 faults, which gives 84 cases. A pair where the
// fault finds nothing to change is skipped later, in the test itself.
std::vector<JsonCase> jsonCases() {
  const struct {
    const char *file, *entry, *scene;
  } files[] = {
      {"scenes/Menu.json", "scenes/Menu.json", "Menu"},
      {"scenes/GamePlay.json", "scenes/GamePlay.json", "GamePlay"},
      {"templates/Player.json", "templates/Player.json", "GamePlay"},
      {"templates/Wobblet.json", "templates/Wobblet.json", "GamePlay"},
      {"levels/Level01.json", "levels/Level01.json", "GamePlay"},
      {"levels/Level03.json", "levels/Level03.json", "GamePlay"},
  };
  std::vector<JsonCase> out;
  for (const auto& f : files)
    for (std::size_t i = 0; i < jsonFaults().size(); ++i)
      out.push_back({f.file, f.entry, f.scene, i});
  return out;
}

// One test per file and fault, so a failure names both and the other pairs still run.
class BrokenJson : public ::testing::TestWithParam<JsonCase> {};

TEST_P(BrokenJson, NamesTheFileAndThePlaceAndStartsNoScene) {
  // Breaks one file in a new copy, validates that file directly, then tries to build a scene that
  // depends on it. The copy lives until the end of the test, because both steps read from it.
  const JsonCase& c = GetParam();
  const Fault& fault = jsonFaults()[c.fault];
  BrokenCopy copy;
  const std::string path = copy.file(c.file);
  const std::string original = readText(path);
  // A text fault works on the bytes as shipped. A JSON fault goes through parse and dump, so the
  // layout of the file may change along with its content.
  if (fault.onText) {
    writeText(path, fault.onText(original));
  } else {
    json j = json::parse(original);
    // Nothing has been written at this point, so without the skip the intact file would be
    // expected to fail.
    if (!fault.onJson(j))
      GTEST_SKIP() << c.file << " has nothing " << fault.name << " could change";
    writeText(path, j.dump(2));
  }
  const auto errors = eng::content::validateFile(c.entry);
  bool named = false;
  // Further errors are allowed, but a single one must name the file, give a place and hold the
  // expected text; three errors with one part each do not count.
  for (const auto& e : errors) {
    const std::string text = e.text();
    // An error about the file as a whole (what its top level must hold) has no place inside it.
    const bool placed = !e.where.empty() || e.message.find("file holds") != std::string::npos;
    named |= e.file == c.file && placed && text.find(fault.expect) != std::string::npos;
  }
  EXPECT_TRUE(named) << c.file << " (" << fault.name
                     << "): no error names the file, the place and \"" << fault.expect
                     << "\"; errors:" << listErrors(errors);
  // Validation alone is not enough: a broken template or level must also stop the scene that uses
  // it.
  expectSceneRefused(c.scene);
}

// Test names may hold only letters, digits and underscores, so "scenes/Menu.json" with "cut short"
// becomes "scenes_Menu_json_cut_short". The cast is needed because isalnum is undefined for
// negative char values.
std::string jsonCaseName(const ::testing::TestParamInfo<JsonCase>& info) {
  std::string n = info.param.file + "_" + jsonFaults()[info.param.fault].name;
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(ShippedFiles, BrokenJson, ::testing::ValuesIn(jsonCases()), jsonCaseName);

// The parameter is an index into assetFaults().
class BrokenAsset : public ::testing::TestWithParam<std::size_t> {};

// Breaks an asset but validates the content file that uses it, since the author of that file needs
// to know which of its entries leads to the bad asset.
TEST_P(BrokenAsset, NamesTheAssetAndWhereItIsUsedAndStartsNoScene) {
  const AssetFault& a = assetFaults()[GetParam()];
  BrokenCopy copy;
  const std::string path = copy.file(a.asset);
  if (fs::path(a.asset).extension() == ".png") {
    // No shipped file uses a PNG: point the first sprite of the user at the broken one.
    json user = json::parse(readText(copy.file(a.usedBy)));
    // Without a use, the broken PNG would never be loaded and the test would show nothing, so a
    // user with no asset path fails here.
    ASSERT_TRUE(replaceFieldValue(
        user, [](const std::string&, const json& v) { return isAssetPath(v); }, a.asset));
    writeText(copy.file(a.usedBy), user.dump(2));
  }
  // For the PNG rows readText may find no file and give an empty string, which does no harm
  // because their functions ignore it.
  writeText(path, a.bytes(readText(path)));
  const auto errors = eng::content::validateFile(a.usedBy);
  bool named = false;
  // The error must be filed under the user, with a place in it, and mention the asset in its
  // message.
  for (const auto& e : errors)
    named |= e.file == a.usedBy && !e.where.empty() && e.message.find(a.asset) != std::string::npos;
  EXPECT_TRUE(named) << a.name << ": no error of " << a.usedBy << " names " << a.asset
                     << " and the place; errors:" << listErrors(errors);
  expectSceneRefused(a.scene);
}

// The range is taken from the table's size, so a new row becomes a test without a change here.
INSTANTIATE_TEST_SUITE_P(ShippedAssets, BrokenAsset,
                         ::testing::Range<std::size_t>(0, assetFaults().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           // The name comes from the fault alone, as in "wav 12-bit" to
                           // "wav_12_bit", so the names in the table must stay distinct after this
                           // replacement.
                           std::string n = assetFaults()[info.param].name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// A knob travel of the background's size over 0 or less would put the knob at infinity: the
// loader refuses the value where it is written, and so does a change while the game runs.
TEST(BrokenContentValues, AJoystickHandleDistanceBelowOneIsRefused) {
  const char* file = "templates/Joystick.json";
  // 1 is the smallest accepted value and 0 the largest refused one; the lowest 32-bit int is there
  // for the far end.
  for (const long long distance : {0LL, -1LL, -2147483648LL, 1LL, 7LL}) {
    SCOPED_TRACE(distance);
    BrokenCopy copy;
    json j = json::parse(readText(copy.file(file)));
    std::string where;
    ASSERT_TRUE(eachComponent(j, "", [&](json& c, const std::string& ptr) {
      // The empty default lets an entry without a type pass as no match instead of throwing.
      // Returning false moves the search on to the next component.
      if (c.value("type", "") != "LeftJoystick") return false;
      // Sets the field whether or not the template had it, and where then records the JSON pointer
      // the error must show.
      c["joystickHandleDistance"] = distance;
      where = ptr + "/joystickHandleDistance";
      return true;
    }));
    writeText(copy.file(file), j.dump(2));
    const auto errors = eng::content::validateFile(file);
    // An accepted value has to pass without any error, and there is no refusal to test after that.
    if (distance >= 1) {
      EXPECT_TRUE(errors.empty()) << listErrors(errors);
      continue;
    }
    // Here the whole text is compared and a second error is not allowed, so the bad value must not
    // set off follow-up complaints.
    ASSERT_EQ(errors.size(), 1u) << listErrors(errors);
    EXPECT_EQ(errors[0].text(), std::string(file) + ": " + where + ": must be 1 or more");
    expectSceneRefused("GamePlay");
  }

  // The same limit through setField, with no content file involved. The component types are
  // already registered by the copies made in the loop above.
  eng::World world;
  auto& stick = world.create("JoystickHandler").add<game::LeftJoystick>();
  // setField takes the value as JSON text and returns the reason for a refusal, or an empty string
  // once the value is stored.
  EXPECT_EQ(eng::content::setField(world, stick, "joystickHandleDistance", "0"),
            "must be 1 or more");
  // The inner quotes make this the JSON string "4", not the number, so it is refused for its type
  // before any limit matters.
  EXPECT_EQ(
      eng::content::setField(world, stick, "joystickHandleDistance", "\"4\"").find("expected int"),
      0u);
  // 4 is the value a new LeftJoystick starts with.
  EXPECT_EQ(stick.joystickHandleDistance, 4) << "a refused value leaves the field as it was";
  EXPECT_EQ(eng::content::setField(world, stick, "joystickHandleDistance", "2"), "");
  EXPECT_EQ(stick.joystickHandleDistance, 2);
}

// Lines of a text, and back.
std::vector<std::string> linesOf(const std::string& text) {
  // Blank lines are kept, so line numbers still match the file, but a final newline adds no extra
  // entry: "a\n\nb\n" gives "a", "" and "b".
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto end = text.find('\n', at);
    out.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return out;
}

// Ends every line with a newline, including the last, even if the text given to linesOf did not.
std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

// Index of the first line starting with `prefix` (from `from` on), or -1.
long firstLine(const std::vector<std::string>& lines, const std::string& prefix, long from = 0) {
  // The trailing space in a prefix matters to the callers: "frame " does not match the header line
  // "frames 3".
  for (long i = from; i < static_cast<long>(lines.size()); ++i)
    if (lines[i].rfind(prefix, 0) == 0) return i;
  return -1;
}

// A change to a replay's lines; false when the replay has nothing it could change.
struct ReplayFault {
  const char* name;
  std::function<bool(std::vector<std::string>&)> change;
};

// Each function edits the lines in place, and those in the (change, true) form use && to stop
// before the edit when the line they need is not there. As with the content faults, cases hold the
// index of a row.
const std::vector<ReplayFault>& replayFaults() {
  static const std::vector<ReplayFault> faults = {
      {"no first line", [](auto& l) { return !l.empty() && (l.erase(l.begin()), true); }},
      {"unknown entry",
       [](auto& l) { return !l.empty() && (l.insert(l.begin() + 1, "jump 3"), true); }},
      {"seed not a number",
       [](auto& l) {
         // Keeps the keyword and spoils only its value, so the entry is recognised and its number
         // is what fails.
         const long i = firstLine(l, "seed ");
         return i >= 0 && (l[i] = "seed one", true);
       }},
      {"frames out of order",
       [](auto& l) {
         // Swaps the first two frame lines but leaves the entries between them in place, so the
         // larger frame number comes first. A replay with one frame or none has nothing to swap.
         const long a = firstLine(l, "frame "), b = a < 0 ? -1 : firstLine(l, "frame ", a + 1);
         return b >= 0 && (std::swap(l[a], l[b]), true);
       }},
      {"axis out of range",
       [](auto& l) {
         const long i = firstLine(l, "axis ");
         return i >= 0 && (l[i] = "axis 7 0", true);
       }},
      {"cut inside an entry",
       [](auto& l) {
         // Finds the last entry that belongs to a frame, cuts it after its first word and drops
         // all lines below. An ending of "pointer down 1 10" and "frame 9" is left as just
         // "pointer".
         long last = -1;
         for (long i = firstLine(l, "frame "); i >= 0 && i < static_cast<long>(l.size()); ++i)
           if (l[i].rfind("frame ", 0) != 0) last = i;
         if (last < 0) return false;
         l[last] = l[last].substr(0, l[last].find(' '));
         l.resize(last + 1);
         return true;
       }},
      {"header entry after the frames", [](auto& l) { return (l.push_back("seed 2"), true); }},
      {"fewer frames than recorded",
       [](auto& l) {
         // Lowers the announced count and leaves the frame entries as they are. Without any frame
         // entry the smaller count would contradict nothing, so the fault then does not apply.
         const long i = firstLine(l, "frames ");
         return i >= 0 && firstLine(l, "frame ") >= 0 && (l[i] = "frames 1", true);
       }},
      {"binary bytes",
       [](auto& l) { return (l.push_back(std::string("\0\xff\xfe\x01", 4)), true); }},
  };
  return faults;
}

struct ReplayCase {
  std::string replay;  // file name under replays/
  std::size_t fault;
};

// Takes whatever replays the content folder holds, so a new one is tested without a change here.
// With the error code, a missing folder gives an empty list instead of an exception while tests
// are being registered.
std::vector<ReplayCase> replayCases() {
  std::vector<ReplayCase> out;
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e :
       fs::directory_iterator(std::string(TUMBIX_DEFAULT_CONTENT_DIR) + "/replays", ec))
    if (e.path().extension() == ".replay") names.push_back(e.path().filename().string());
  // Directory order is not specified; sorting keeps the order of the tests the same from run to
  // run.
  std::sort(names.begin(), names.end());
  for (const auto& n : names)
    for (std::size_t i = 0; i < replayFaults().size(); ++i) out.push_back({n, i});
  return out;
}

class BrokenReplay : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(BrokenReplay, IsRefusedNamingTheFileAndTheLine) {
  const ReplayCase& c = GetParam();
  const ReplayFault& fault = replayFaults()[c.fault];
  // A replay is read on its own: a copy of that one file is enough.
  TempDir dir;
  const std::string path = dir.path() + "/" + c.replay;
  // The faults work on whole lines because the error is expected to name a line.
  std::vector<std::string> lines =
      linesOf(readText(std::string(TUMBIX_DEFAULT_CONTENT_DIR) + "/replays/" + c.replay));
  if (!fault.change(lines))
    GTEST_SKIP() << c.replay << " has nothing " << fault.name << " could change";
  writeText(path, joined(lines));
  eng::Replay r;
  std::string error;
  EXPECT_FALSE(eng::loadReplay(path, r, error, game::kReplayFields))
      << c.replay << " (" << fault.name << ") was accepted";
  // The message must start with the path and ": line "; finding them somewhere inside is not
  // enough.
  EXPECT_EQ(error.rfind(path + ": line ", 0), 0u)
      << c.replay << " (" << fault.name << "): " << error;
}

INSTANTIATE_TEST_SUITE_P(ShippedReplays, BrokenReplay, ::testing::ValuesIn(replayCases()),
                         [](const ::testing::TestParamInfo<ReplayCase>& info) {
                           // The replay's file name is part of the test name, since the same
                           // faults are applied to each replay.
                           std::string n =
                               info.param.replay + "_" + replayFaults()[info.param.fault].name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// The game itself, started on broken content: it says what and where, and starts nothing.
struct AppRun {
  int code = -1;
  std::string err;
};

// Starts the real program in headless mode for five frames. Its data folder and both output files
// lie in dir, so a run leaves nothing outside it.
AppRun runApp(const std::string& args, const std::string& dir) {
  const std::string cmd =
      "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=none "
      "ALSOFT_DRIVERS=null " TUMBIX_BINARY_DIR "/tumbix --headless --frames 5 --data-dir " +
      dir + "/data " + args + " >" + dir + "/out 2>" + dir + "/err";
  AppRun r;
  const int status = std::system(cmd.c_str());
  // A program ended by a signal gives -1, so a crash cannot be mistaken for the refusal with exit
  // code 2.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = readText(dir + "/err");
  return r;
}

TEST(BrokenContentApp, TheGameRefusesABrokenSceneOrReplayAndSaysWhere) {
  BrokenCopy copy;
  // The folder that holds the copy's content folder; the program's files go beside the content and
  // are removed together with it.
  const std::string dir = fs::path(copy.root()).parent_path().string();
  const std::string menu = copy.file("scenes/Menu.json");
  // The first 500 bytes end in the middle of the JSON, which makes this a syntax error with a line
  // number.
  writeText(menu, readText(menu).substr(0, 500));
  AppRun r = runApp("--content-dir " + copy.root(), dir);
  EXPECT_EQ(r.code, 2) << r.err;  // a bad input file, as --help says
  EXPECT_NE(r.err.find("scenes/Menu.json: line "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("cannot load scene \"Menu\""), std::string::npos) << r.err;
  // The save file serves as the sign that the game ran: if it is absent, the scene was refused
  // before play began.
  EXPECT_FALSE(fs::exists(dir + "/data/Tumbix.tbx")) << "a frame ran on broken content";

  const std::string replay = dir + "/broken.replay";
  // The pointer entry is the fourth line, and the error must point there and not at the header or
  // frame line above it.
  writeText(replay, "tumbix-replay 1\nframes 3\nframe 2\npointer down 1 10\n");
  // No --content-dir this time, so the cut Menu.json is not in use and the refusal has to come
  // from the replay.
  r = runApp("--replay " + replay, dir);
  EXPECT_EQ(r.code, 2) << r.err;
  EXPECT_NE(r.err.find(replay + ": line 4: "), std::string::npos) << r.err;
}

}  // namespace
