// Trigger contacts are worked out again only for colliders that changed since the last step.
// These tests check that this gives the same contacts as testing every pair every step.
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <utility>

#include "engine/physics/body.h"
#include "engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using TriggerTracking = PhysicsWorld;

// Two still, overlapping boxes in a world of their own.
struct StillPair {
  // The order of these members matters, as they are initialized from top to bottom: physics needs
  // the world, and add() needs the world and hands out the address of log. Zone is made before
  // Other, which puts its callbacks first.
  World world;
  Physics& physics = Physics::install(world);
  Log log;
  // Zone spans x -1 to 1 and Other 0.55 to 1.05, so they overlap by 0.45 until a case changes
  // something.
  Collider& zone = add("Zone", {0, 0}, {2, 2}, true);
  Collider& other = add("Other", {0.8f, 0}, {0.5f, 0.5f}, false);

  Collider& add(const std::string& name, Vec2 pos, Vec2 size, bool trigger) {
    SceneObject& o = world.create(name);
    o.setLocalPosition({pos.x, pos.y, 0});
    Collider& c = o.add<Collider>();
    c.size = size;
    c.trigger = trigger;
    o.add<ContactLog>().log = &log;
    return c;
  }
  // Empties the log as it returns it, so each call gives only what its own steps reported.
  Log steps(int n) {
    for (int i = 0; i < n; ++i) world.frame(0.02f);
    Log out;
    out.swap(log);
    return out;
  }
};

// Nothing moves, yet each change must end the contact at the next step.
TEST_F(TriggerTracking, ChangesOtherThanMovesEndTheContactsOfStillColliders) {
  struct Case {
    const char* name;
    std::function<void(StillPair&)> change;
  };
  const Case cases[] = {
      {"layers stop meeting", [](StillPair& w) { w.physics.setLayersMeet(0, 0, false); }},
      {"a layer that does not meet",
       [](StillPair& w) {
         w.physics.setLayersMeet(0, 5, false);
         w.other.layer = 5;
       }},
      {"the trigger becomes solid", [](StillPair& w) { w.zone.trigger = false; }},
      {"the other collider is disabled", [](StillPair& w) { w.other.setEnabled(false); }},
      {"the zone shrinks away",
       [](StillPair& w) {
         // Zone now spans x -0.1 to 0.1, clear of Other's left edge at 0.55. The scale of 0.1 in
         // the next case gives the same box through the object, with no field of the collider
         // written.
         w.zone.size = {0.2f, 0.2f};
       }},
      {"the zone's object is scaled down",
       [](StillPair& w) {
         w.zone.object().setLocalScale({0.1f, 0.1f, 1});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh world for each case, since layer settings belong to the physics system and would
    // carry over into the next one.
    StillPair w;
    w.world.time().setFixedStep(0.02);
    EXPECT_EQ(w.steps(2), (Log{"Zone: enter Other", "Other: enter Zone", "Zone: stay Other",
                               "Other: stay Zone"}));
    c.change(w);
    // The exit comes in the first step and the second must be silent: the contact neither lingers
    // nor ends twice.
    EXPECT_EQ(w.steps(2), (Log{"Zone: exit Other", "Other: exit Zone"}));
  }
}

TEST_F(TriggerTracking, StillCollidersGainAContactWhenLayersStartToMeet) {
  physics.setLayersMeet(0, 0, false);
  box("Zone", {0, 0}, {2, 2}, true);
  box("Other", {0.5f, 0}, {1, 1});
  // By the second step no collider has changed any more, so the enter below can only come from the
  // layer setting.
  step(2);
  EXPECT_TRUE(take().empty());
  physics.setLayersMeet(0, 0, true);
  step();
  EXPECT_EQ(take(), (Log{"Zone: enter Other", "Other: enter Zone"}));
}

// Records which pairs touch as the callbacks tell it, and checks the callbacks' own rules.
class PairRecorder final : public Component {
 public:
  static constexpr const char* kTypeName = "PairRecorder";
  // Keyed by the recorder's own object first and the other one second, so a contact between two
  // recorders has two entries, one from each side. It lives across steps: enter adds an entry and
  // exit removes it.
  std::map<std::pair<const SceneObject*, const SceneObject*>, int>* touching = nullptr;
  // Pairs that had an enter or a stay in the current step; the test clears it before each step.
  std::set<std::pair<const SceneObject*, const SceneObject*>>* heard = nullptr;
  // Counts broken rules: an enter for a pair already touching, or a stay or exit for one that is
  // not. All three pointers must be set before the first step, as the callbacks use them
  // unchecked.
  int* faults = nullptr;
  void onTriggerEnter(Collider& c) override {
    if (!touching->emplace(key(c), 1).second) ++*faults;
    heard->insert(key(c));
  }
  void onTriggerStay(Collider& c) override {
    if (!touching->count(key(c))) ++*faults;
    heard->insert(key(c));
  }
  void onTriggerExit(Collider& c) override {
    if (!touching->erase(key(c))) ++*faults;
  }

 private:
  std::pair<const SceneObject*, const SceneObject*> key(Collider& c) const {
    return {&object(), &c.object()};
  }
};

// Colliders that move now and then (some by their parents), switch layers, flags and sizes, get
// disabled and enabled; after every step the pairs the callbacks report must be the pairs that
// truly touch.
TEST_F(TriggerTracking, RandomChangesReportTheSameContactsAsTestingEveryPair) {
  // The fixed seed makes a build repeat its run, but standard libraries may turn the same bits
  // into different floats, so no check below counts on particular positions.
  std::mt19937 rng(7);
  auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  std::map<std::pair<const SceneObject*, const SceneObject*>, int> touching;
  std::set<std::pair<const SceneObject*, const SceneObject*>> heard;
  int faults = 0;
  std::vector<Collider*> colliders;
  // Some boxes hang under parents that move, turn and scale too.
  std::vector<SceneObject*> parents;
  for (int i = 0; i < 3; ++i) {
    parents.push_back(&world.create("P" + std::to_string(i)));
    parents.back()->setLocalPosition({uniform(0, 3), uniform(0, 3), 0});
  }
  for (int i = 0; i < 40; ++i) {
    Collider& c = box(std::string("B").append(std::to_string(i)), {uniform(0, 6), uniform(0, 6)},
                      {uniform(0.3f, 1.2f), uniform(0.3f, 1.2f)}, i % 3 != 0, false);
    if (i % 4 == 3) c.object().setParent(parents[static_cast<std::size_t>(i) % 3], true);
    // Only kinematic bodies, and the fixture's gravity is zero, so a step moves nothing and the
    // positions checked after it are the ones it worked with.
    if (i % 5 == 1) c.object().add<Body>().kinematic = true;
    c.layer = i % 4 == 0 ? 1 : 0;
    auto& r = c.object().add<PairRecorder>();
    r.touching = &touching;
    r.heard = &heard;
    r.faults = &faults;
    colliders.push_back(&c);
  }
  physics.setLayersMeet(1, 1, false);

  int checked = 0;
  for (int s = 0; s < 400; ++s) {
    for (Collider* c : colliders) {
      const float roll = uniform(0, 1);
      SceneObject& o = c->object();
      // One roll makes at most one change per box: about 20% move, 6% change in some other way and
      // 74% stay as they are, which leaves many contacts to be carried over between unchanged
      // colliders.
      if (roll < 0.2f) {
        o.setLocalPosition(o.localPosition() + Vec3{uniform(-0.3f, 0.3f), uniform(-0.3f, 0.3f)});
      } else if (roll < 0.22f) {
        c->setEnabled(!c->enabled());
      } else if (roll < 0.23f) {
        c->layer = 1 - c->layer;
      } else if (roll < 0.24f) {
        c->trigger = !c->trigger;
      } else if (roll < 0.25f) {
        c->size = {uniform(0.3f, 1.2f), uniform(0.3f, 1.2f)};
      } else if (roll < 0.26f) {
        o.setLocalEuler({0, 0, uniform(0, 90)});
      }
    }
    for (SceneObject* p : parents) {
      const float roll = uniform(0, 1);
      if (roll < 0.05f) {
        p->setLocalPosition(p->localPosition() + Vec3{uniform(-0.5f, 0.5f), uniform(-0.5f, 0.5f)});
      } else if (roll < 0.07f) {
        p->setLocalScale({uniform(0.5f, 1.5f), uniform(0.5f, 1.5f), 1});
      } else if (roll < 0.09f) {
        p->setLocalEuler({0, 0, uniform(-45, 45)});
      }
    }
    // Halfway through, pairs on layer 1 start to meet, so boxes that did not move must gain
    // contacts too.
    if (s == 200) physics.setLayersMeet(1, 1, true);
    heard.clear();
    step();

    // Visits each pair in both orders, because each side's recorder keeps its own entry and both
    // have to be right.
    for (Collider* a : colliders)
      for (Collider* b : colliders) {
        if (a == b) continue;
        const auto k = std::make_pair(&a->object(), &b->object());
        const bool reported = touching.count(k) != 0;
        if (reported && !heard.count(k)) ++faults;  // every ongoing contact hears a stay
        // Worked out afresh from the two boxes, independently of the contacts the system tracks.
        const Separation sep = physics.separation(*a, *b);
        const bool takesPart = a->trigger || b->trigger;
        const bool meet = physics.layersMeet(a->layer, b->layer);
        // A disabled collider makes the separation invalid, two solid boxes make no trigger
        // contact, and layers that do not meet make none either; an entry left in touching for
        // such a pair is a missed exit.
        if (!sep.valid || !takesPart || !meet) {
          EXPECT_FALSE(reported) << a->object().name() << " " << b->object().name() << " step "
                                 << s;
          continue;
        }
        if (std::abs(sep.distance) < 1e-3f) continue;  // too close to call from outside
        ++checked;
        EXPECT_EQ(reported, sep.distance < 0)
            << a->object().name() << " " << b->object().name() << " step " << s;
      }
  }
  EXPECT_EQ(faults, 0);
  // There are 40 * 39 * 400 = 624000 visits in all; this makes sure that the skips above did not
  // leave the comparison with next to nothing to check.
  EXPECT_GT(checked, 100000);
}

}  // namespace
}  // namespace physics_test
