/*
 * Tests how JSON templates and scenes become objects, how references in them are resolved, and how
 * bad content is reported. A small component records its hooks in a list owned by the fixture,
 * reached through a global pointer, so that tests can compare the exact order of creation. The
 * fixture points the asset root at the test content and empties the content cache before each
 * test. Loading calls add to a list of errors, while setting a single field returns its error as
 * text, empty on success.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "engine/content/loader.h"
#include "engine/core/asset.h"
#include "engine/core/reflect.h"

using namespace eng;

namespace {

// Not owned: it points at the running fixture's list, and is null between tests, when the hooks
// record nothing.
std::vector<std::string>* g_order = nullptr;

// Has one field of each kind the tests need: a reference to an object, a plain int and a reference
// to a template.
class Linker : public Component {
 public:
  static constexpr const char* kTypeName = "Linker";
  static void describe(TypeBuilder<Linker>& t) {
    // These names are the keys used in the JSON files and by setField, so renaming one breaks the
    // fixtures.
    t.field("other", &Linker::other).field("count", &Linker::count).field("spawn", &Linker::spawn);
  }
  Ref<SceneObject> other;
  int count = 0;
  TemplateRef spawn;
  void onCreate() override {
    if (g_order) g_order->push_back(object().name() + ".create");
  }
  void onEnable() override {
    if (g_order) g_order->push_back(object().name() + ".enable");
  }
};

struct Loader : ::testing::Test {
  World world;
  std::vector<std::string> order;
  Loader() {
    types().add<Linker>();
    Assets::setRoot(std::string(TUMBIX_FIXTURES_DIR) + "/content");
    // Cleared after the root is set, so that no template read under another test's root is found
    // by the same name.
    content::clearCache();
    g_order = &order;
  }
  // Runs before the members are destroyed, so the global never points at a dead list.
  ~Loader() override { g_order = nullptr; }
};

TEST_F(Loader, TemplateCopiesRemapInternalReferences) {
  std::vector<content::LoadError> errors;
  auto t = content::findTemplate("Pair", errors);
  ASSERT_TRUE(t) << (errors.empty() ? "" : errors[0].text());
  // Two copies are needed to tell a remapped reference from a shared one: if references were
  // copied as they stand, both Linkers would name the same object.
  SceneObject* a = world.instantiate(*t);
  SceneObject* b = world.instantiate(*t);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->tag(), "PairTag");
  EXPECT_EQ(a->localPosition(), (Vec3{1, 2, 3}));
  EXPECT_EQ(a->find<Linker>()->other.get(), a->child(0));
  EXPECT_EQ(b->find<Linker>()->other.get(), b->child(0));
  EXPECT_EQ(b->child(0)->find<Linker>()->other.get(), b);
  // Each object gets create and then enable before its child gets either, so a parent's onEnable
  // runs before the child's onCreate.
  EXPECT_EQ(order,
            (std::vector<std::string>{"Pair.create", "Pair.enable", "B.create", "B.enable",
                                      "Pair.create", "Pair.enable", "B.create", "B.enable"}));
}

TEST_F(Loader, InstancesInsideTemplatesTakeOverridesAndTemplateFields) {
  std::vector<content::LoadError> errors;
  auto t = content::findTemplate("UsesPair", errors);
  ASSERT_TRUE(t) << (errors.empty() ? "" : errors[0].text());
  SceneObject* o = world.instantiate(*t);
  SceneObject* inner = o->findChild("Inner");
  ASSERT_TRUE(inner);
  // Pair on its own stands at {1, 2, 3}, as the test above checks, so zero here belongs to the
  // instance.
  EXPECT_EQ(inner->localPosition(), (Vec3{0, 0, 0}));
  EXPECT_EQ(inner->child(0)->find<Linker>()->count, 9);
  // A reference from the outer template can reach an object inside the nested instance.
  EXPECT_EQ(o->find<Linker>()->other.get(), inner->child(0));
  ASSERT_TRUE(o->find<Linker>()->spawn);
  // The field holds the template itself, not an object made from it.
  EXPECT_EQ(o->find<Linker>()->spawn->name(), "Pair");
}

TEST_F(Loader, SceneBuildsInFileOrderAndResolvesPaths) {
  std::vector<content::LoadError> errors;
  ASSERT_TRUE(content::buildScene(world, "Small", errors));
  SceneObject* hub = world.findWithTag("MainCamera");
  ASSERT_TRUE(hub);
  SceneObject* thing = world.findByPath("/World/Thing");
  // The path leads to an inactive object, so being inactive must not hide an object from
  // references or from findByPath.
  EXPECT_EQ(hub->find<Linker>()->other.get(), thing);
  EXPECT_FALSE(thing->activeSelf());
  // The inactive object got no hooks; the others ran object by object in file order.
  EXPECT_EQ(order, (std::vector<std::string>{"Hub.create", "Hub.enable", "PairCopy.create",
                                             "PairCopy.enable", "B.create", "B.enable"}));
}

// The place is a JSON path for faults in the content, a line for a syntax error, and empty when
// the file can't be read at all. BadType appears twice because one validation must report both of
// its faults, not stop at the first.
TEST_F(Loader, ErrorsNameTheFileAndThePlace) {
  struct Case {
    const char* file;
    const char* where;
    const char* message;
  } cases[] = {
      {"templates/BadField.json", "/template/components/0/count", "expected int"},
      {"templates/BadRef.json", "/template/components/0/other", "no object at \"/Bad/Missing\""},
      {"templates/BadType.json", "/template/components/0/type", "unknown component type"},
      {"templates/BadType.json", "/template/colour", "unknown key"},
      {"templates/BadSyntax.json", "line 5", "parse error"},
      {"templates/Missing.json", "", "file not found"},
      {"scenes/Broken.json", "/objects/1/components/0/other", "no object at \"/Nope\""},
  };
  for (auto& c : cases) {
    const auto errors = content::validateFile(c.file);
    // File, place and message must match on the same error, the message only in part. Further
    // errors in the list are allowed.
    bool found = false;
    for (auto& e : errors)
      found |=
          e.file == c.file && e.where == c.where && e.message.find(c.message) != std::string::npos;
    EXPECT_TRUE(found) << c.file << " " << c.where
                       << " got: " << (errors.empty() ? "no error" : errors[0].text());
  }
}

TEST_F(Loader, ABrokenSceneCreatesNothing) {
  std::vector<content::LoadError> errors;
  EXPECT_FALSE(content::buildScene(world, "Broken", errors));
  EXPECT_FALSE(errors.empty());
  // A frame is run first, so that any creation or hook put off until then would show in the
  // counts.
  world.frame(0.02f);
  EXPECT_EQ(world.objectCount(), 0u);
  EXPECT_TRUE(order.empty());
}

TEST_F(Loader, SetFieldAppliesJsonValuesAndReportsBadOnes) {
  auto& o = world.create("X");
  auto& l = o.add<Linker>();
  world.create("Y");
  EXPECT_EQ(content::setField(world, l, "count", "42"), "");
  EXPECT_EQ(l.count, 42);
  // The value is JSON text, so a path needs its own quotes inside the C++ string. "/Y" resolves
  // because that object was created above.
  EXPECT_EQ(content::setField(world, l, "other", "\"/Y\""), "");
  EXPECT_EQ(l.other->name(), "Y");
  EXPECT_NE(content::setField(world, l, "count", "\"x\"").find("expected int"), std::string::npos);
  EXPECT_NE(content::setField(world, l, "nope", "1").find("no field"), std::string::npos);
}

// An int out of the 32-bit range is refused whatever its size: above the signed 64-bit range
// the number is held unsigned and once wrapped (18446744073709551516 read as -100).
TEST_F(Loader, IntsOutOfRangeAreRefusedNotWrapped) {
  auto& l = world.create("X").add<Linker>();
  l.count = 7;
  // The numbers lie just past the edges of 32 and 64 bits: 2147483648 would wrap to INT32_MIN, and
  // 18446744073709551615 to -1. The last, 1e3, is within range but is written as a floating-point
  // number, which is refused for an int.
  for (const char* text : {"2147483648", "-2147483649", "9223372036854775808",
                           "18446744073709551516", "18446744073709551615", "1e3"}) {
    EXPECT_NE(content::setField(world, l, "count", text), "") << text;
    // A refused value must leave the field as it was.
    EXPECT_EQ(l.count, 7) << text;
  }
  EXPECT_EQ(content::setField(world, l, "count", "-2147483648"), "");
  EXPECT_EQ(l.count, INT32_MIN);
  EXPECT_EQ(content::setField(world, l, "count", "2147483647"), "");
  EXPECT_EQ(l.count, INT32_MAX);
}

// A template file past the size at which its text is kept instead of its tree (a level's)
// builds the same copies, from what was read at load: the file may change or go meanwhile.
TEST_F(Loader, LargeTemplatesAreBuiltFromTheTextReadAtLoad) {
  // An array and not a pointer to a literal, as mkdtemp writes the final name over the X's.
  char tmpl[] = "/tmp/tumbix-templates-XXXXXX";
  ASSERT_TRUE(mkdtemp(tmpl));
  const std::string root = tmpl;
  ASSERT_EQ(mkdir((root + "/templates").c_str(), 0700), 0);
  const std::string path = root + "/templates/Big.json";
  {
    std::ofstream f(path);
    // The root refers to C399, the last child, so the reference can be resolved only once all the
    // children are known.
    f << R"({"template": {"name": "Big", "components": [{"type": "Linker", "other": "C399"}],)"
      << R"( "children": [)";
    // Four hundred children of about 80 bytes bring the file to some 32 KB. Each one has its own
    // number as count and refers back to its parent by "..".
    for (int i = 0; i < 400; ++i)
      f << (i ? "," : "") << R"({"name": "C)" << i << R"(", "components": [{"type": "Linker",)"
        << R"( "count": )" << i << R"(, "other": ".."}]})";
    f << "]}}";
  }
  Assets::setRoot(root);
  content::clearCache();
  std::vector<content::LoadError> errors;
  auto t = content::findTemplate("Big", errors);
  ASSERT_TRUE(t) << (errors.empty() ? "" : errors[0].text());
  // Removed before the first copy is made, so a build that went back to the file would fail.
  std::remove(path.c_str());
  // The second copy shows that building the first does not use up the kept text.
  for (int copy = 0; copy < 2; ++copy) {
    SceneObject* o = world.instantiate(*t);
    ASSERT_TRUE(o);
    ASSERT_EQ(o->childCount(), 400u);
    EXPECT_EQ(o->find<Linker>()->other.get(), o->child(399));
    // Steps of 37 check 11 children, from 0 to 370, spread over the list.
    for (std::size_t i = 0; i < 400; i += 37) {
      EXPECT_EQ(o->child(i)->find<Linker>()->count, static_cast<int>(i));
      EXPECT_EQ(o->child(i)->find<Linker>()->other.get(), o);
    }
  }
  content::clearCache();
  // A directory can be removed only when empty, so the inner one goes first; its file is already
  // gone.
  std::remove((root + "/templates").c_str());
  std::remove(root.c_str());
}

}  // namespace
