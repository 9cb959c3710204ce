// Copies of one-object templates are taken up again once released: each must come out exactly
// as a freshly built copy would, and handles to its earlier life must stay empty.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/content/loader.h"
#include "engine/core/asset.h"
#include "engine/core/reflect.h"

using namespace eng;

namespace {

std::vector<std::string>* g_hooks = nullptr;

// Authored fields, and state of its own that its hooks change.
class ReuseProbe final : public Component {
 public:
  static constexpr const char* kTypeName = "ReuseProbe";
  static constexpr bool kReusable = true;
  static void describe(TypeBuilder<ReuseProbe>& t) {
    t.field("label", &ReuseProbe::label).field("count", &ReuseProbe::count);
  }
  std::string label = "none";
  int count = 0;
  std::vector<int> seen;  // grows as it plays
  Ref<SceneObject> target;
  void onCreate() override {
    if (g_hooks) g_hooks->push_back(label + ".create");
  }
  void onEnable() override {
    if (g_hooks) g_hooks->push_back(label + ".enable");
  }
  // Room from an authored field: made from the template's value, not the default.
  void reserveRoom() override { seen.reserve(static_cast<std::size_t>(count) * 10); }
};

class Plain : public Component {
 public:
  static constexpr const char* kTypeName = "ReusePlain";
};

// Refers to a template, as a prop refers to the effect it places.
class ReuseSpawner : public Component {
 public:
  static constexpr const char* kTypeName = "ReuseSpawner";
  static void describe(TypeBuilder<ReuseSpawner>& t) { t.field("spawn", &ReuseSpawner::spawn); }
  TemplateRef spawn;
};

struct TemplateReuse : ::testing::Test {
  World world;
  std::vector<std::string> hooks;
  TemplateRef puff;
  TemplateReuse() {
    types().add<ReuseProbe>();
    types().add<ReuseSpawner>();
    Assets::setRoot(std::string(TUMBIX_FIXTURES_DIR) + "/content");
    content::clearCache();
    std::vector<content::LoadError> errors;
    puff = content::findTemplate("Puff", errors);
    g_hooks = &hooks;
  }
  ~TemplateReuse() override { g_hooks = nullptr; }

  // Plays a copy for a while and changes everything a game might, then releases it.
  SceneObject* playAndRelease(SceneObject* o) {
    o->setName("Changed");
    o->setTag("Other");
    o->setLocalPosition({9, 9, 9});
    o->setLocalScale({5, 5, 5});
    o->setLocalEuler({0, 0, 45});
    auto* probe = o->find<ReuseProbe>();
    probe->label = "a much longer label than any short string holds";
    probe->count = 99;
    probe->seen.assign(50, 7);
    probe->target.reset(o);
    probe->setEnabled(false);
    o->components()[1]->setEnabled(true);
    world.frame(1.0f / 60);
    world.destroy(*o);
    world.flushDestroys();
    return o;
  }
};

// Everything about a copy that a game can read: the object and each component's fields.
nlohmann::json stateOf(const SceneObject& o) {
  nlohmann::json j{{"name", o.name()},
                   {"tag", o.tag()},
                   {"active", o.activeSelf()},
                   {"position", {o.localPosition().x, o.localPosition().y, o.localPosition().z}},
                   {"scale", {o.localScale().x, o.localScale().y, o.localScale().z}},
                   {"angle", o.worldAngleZ()},
                   {"world", {o.position().x, o.position().y}},
                   {"children", o.childCount()}};
  for (const auto& c : o.components()) {
    nlohmann::json cj{{"type", c->type().name}, {"enabled", c->enabled()}};
    for (const FieldInfo& f : c->type().fields) cj[f.name] = f.write(*c);
    if (auto* p = dynamic_cast<const ReuseProbe*>(c.get()))
      cj["own"] = {{"seen", p->seen.size()}, {"target", static_cast<bool>(p->target)}};
    j["components"].push_back(cj);
  }
  return j;
}

TEST_F(TemplateReuse, AReleasedCopyComesBackAsAFreshOne) {
  ASSERT_TRUE(puff);
  World other;
  const nlohmann::json fresh = stateOf(*other.instantiate(*puff));
  const std::vector<std::string> freshHooks = hooks;

  SceneObject* first = world.instantiate(*puff);
  ASSERT_TRUE(first);
  EXPECT_EQ(stateOf(*first), fresh);
  const Ref<SceneObject> oldObject(first);
  const Ref<Component> oldProbe(first->find<ReuseProbe>());
  const std::uint64_t firstOrder = first->find<ReuseProbe>()->creationOrder();
  playAndRelease(first);
  SceneObject& between = world.create("Between");

  hooks.clear();
  SceneObject* again = world.instantiate(*puff);
  ASSERT_EQ(again, first) << "the released copy is taken up again";
  EXPECT_EQ(stateOf(*again), fresh);
  // Hooks run again as for a new copy: both created, only the enabled one enabled.
  EXPECT_EQ(hooks, freshHooks);
  EXPECT_EQ(hooks, (std::vector<std::string>{"puff.create", "puff.enable", "second.create"}));
  // Handles to its earlier life read empty; new ones see it.
  EXPECT_FALSE(oldObject);
  EXPECT_FALSE(oldProbe);
  EXPECT_TRUE(Ref<SceneObject>(again));
  // Numbered after everything made since, as a new copy would be.
  EXPECT_GT(again->find<ReuseProbe>()->creationOrder(), firstOrder);
  EXPECT_EQ(world.roots().back(), again);
  EXPECT_EQ(world.findWithTag("PuffTag"), again);
  EXPECT_EQ(world.objectCount(), 2u);
  (void)between;
}

TEST_F(TemplateReuse, ContentLoadingHasACopyReadyBeforeTheFirstOne) {
  std::vector<content::LoadError> errors;
  auto user = content::findTemplate("UsesPuff", errors);
  ASSERT_TRUE(user) << (errors.empty() ? "" : errors[0].text());
  world.instantiate(*user);  // its spawner refers to Puff
  World other;
  hooks.clear();
  const nlohmann::json fresh = stateOf(*other.instantiate(*puff));
  const std::vector<std::string> freshHooks = hooks;
  hooks.clear();
  SceneObject* ready = world.instantiate(*puff);
  ASSERT_TRUE(ready);
  EXPECT_EQ(stateOf(*ready), fresh);
  EXPECT_EQ(hooks, freshHooks);
  // The ready copy made its room before it was taken up, from the template's count of 3, and
  // taking it up kept that room.
  const auto* probe = ready->find<ReuseProbe>();
  EXPECT_TRUE(probe->seen.empty());
  EXPECT_GE(probe->seen.capacity(), 30u);
}

TEST_F(TemplateReuse, CopiesChangedInShapeAreNotTakenUpAgain) {
  ASSERT_TRUE(puff);
  const struct {
    const char* what;
    void (*change)(SceneObject&);
  } cases[] = {
      {"a component added", [](SceneObject& o) { o.add<Plain>(); }},
      {"a component removed", [](SceneObject& o) { o.removeComponent(*o.components()[1]); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject* o = world.instantiate(*puff);
    c.change(*o);
    world.frame(1.0f / 60);
    world.destroy(*o);
    world.flushDestroys();
    SceneObject* next = world.instantiate(*puff);
    ASSERT_TRUE(next);
    ASSERT_EQ(next->components().size(), 2u);
    EXPECT_EQ(&next->components()[0]->type(), &typeInfo<ReuseProbe>());
    EXPECT_EQ(&next->components()[1]->type(), &typeInfo<ReuseProbe>());
    world.destroy(*next);
    world.flushDestroys();
  }
}

TEST_F(TemplateReuse, OnlyTemplatesOfOneObjectWithResettableComponentsAreReused) {
  std::vector<content::LoadError> errors;
  for (const char* name : {"PuffTwin", "UsesPuff"}) {
    SCOPED_TRACE(name);
    auto t = content::findTemplate(name, errors);
    ASSERT_TRUE(t) << (errors.empty() ? "" : errors[0].text());
    EXPECT_EQ(t->prototype(), nullptr);
  }
  EXPECT_NE(puff->prototype(), nullptr);
}

}  // namespace
