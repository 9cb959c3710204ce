// World-space position, scale and angle are kept between reads while nothing up the chain
// moves. After any change anywhere up the chain they must equal those of a chain built afresh
// with the same local values.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace {

using eng::SceneObject;
using eng::Vec3;

// Three nested objects, owned by the world. The root's uneven scale, the turns of root and middle
// and the leaf's mirrored x make position, scale and angle depend on one another, so a missed
// update at one level shows in the values below it.
struct Chain {
  eng::World world;
  SceneObject* objects[3];  // root, middle, leaf

  Chain() {
    objects[0] = &world.create("Root");
    objects[1] = &world.create("Middle", objects[0]);
    objects[2] = &world.create("Leaf", objects[1]);
    objects[0]->setLocalScale({0.5f, 2, 1});
    objects[0]->setLocalEuler({0, 0, 30});
    objects[1]->setLocalPosition({3, -1, 0});
    objects[1]->setLocalEuler({0, 0, -75});
    objects[2]->setLocalPosition({1.5f, 2.5f, 0.25f});
    objects[2]->setLocalScale({-1, 1, 1});
  }
  // The results are dropped on purpose: reading makes the objects keep their world values, which
  // gives a later change something outdated to expose.
  void read() const {
    for (const SceneObject* o : objects) {
      o->position();
      o->lossyScale();
      o->worldAngleZ();
    }
  }
};

// A chain with the same local values as `c`, whose world values have never been read.
void expectSameAsFresh(const Chain& c) {
  eng::World fresh;
  SceneObject* copy[3] = {};
  for (int i = 0; i < 3; ++i) {
    const SceneObject& o = *c.objects[i];
    const SceneObject* parent = o.parent();
    SceneObject* freshParent = nullptr;
    // Parents come before their children in the array, so a parent's copy already exists here. An
    // object moved to the root matches nothing and its copy stays a root too.
    for (int j = 0; j < i; ++j)
      if (parent == c.objects[j]) freshParent = copy[j];
    copy[i] = &fresh.create(o.name(), freshParent);
    copy[i]->setLocalPosition(o.localPosition());
    copy[i]->setLocalScale(o.localScale());
    copy[i]->setLocalEuler(o.localEuler());
  }
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(c.objects[i]->name());
    // Exact equality is right here, since both chains hold the same local values and should run
    // the same arithmetic on them.
    EXPECT_EQ(c.objects[i]->position(), copy[i]->position());
    EXPECT_EQ(c.objects[i]->lossyScale(), copy[i]->lossyScale());
    EXPECT_EQ(c.objects[i]->worldAngleZ(), copy[i]->worldAngleZ());
  }
}

TEST(TransformCache, EveryKindOfMoveAnywhereUpTheChainIsSeenByTheNextRead) {
  struct Change {
    const char* name;
    std::function<void(SceneObject&)> apply;
  };
  // The last two differ in what they hold on to: with true the local values are rewritten so the
  // world position stays, with false the local values stay and the object moves.
  const Change changes[] = {
      {"local position",
       [](SceneObject& o) {
         o.setLocalPosition({-2, 4, 1});
       }},
      {"local scale",
       [](SceneObject& o) {
         o.setLocalScale({3, 0.25f, 1});
       }},
      {"local angles",
       [](SceneObject& o) {
         o.setLocalEuler({0, 0, 110});
       }},
      {"rotate",
       [](SceneObject& o) {
         o.rotate({0, 0, 12.5f});
       }},
      {"world position",
       [](SceneObject& o) {
         o.setPosition({7, 7, 0});
       }},
      {"translate",
       [](SceneObject& o) {
         o.translate({0.5f, -0.5f, 0});
       }},
      {"to the root, keeping the world", [](SceneObject& o) { o.setParent(nullptr, true); }},
      {"to the root", [](SceneObject& o) { o.setParent(nullptr, false); }},
  };
  for (const Change& change : changes)
    for (int at = 0; at < 3; ++at) {
      SCOPED_TRACE(std::string(change.name) + " of object " + std::to_string(at));
      // A new chain for each change and object keeps one case from hiding another. Changing object
      // 0 must reach the leaf two levels down.
      Chain c;
      c.read();
      change.apply(*c.objects[at]);
      expectSameAsFresh(c);
      c.read();
      change.apply(*c.objects[at]);  // a second time, from values read after the first
      expectSameAsFresh(c);
    }
}

TEST(TransformCache, ALeafMovedUnderAnotherParentTakesItsTransform) {
  Chain c;
  SceneObject& other = c.world.create("Other");
  other.setLocalPosition({10, 0, 0});
  other.setLocalScale({2, 2, 1});
  c.read();
  // The local position (1.5, 2.5, 0.25) is kept, so under the new parent it becomes (13, 5, 0.25),
  // and the scale -1 becomes -2.
  c.objects[2]->setParent(&other, false);
  EXPECT_EQ(c.objects[2]->position(), other.transformPoint(c.objects[2]->localPosition()));
  EXPECT_EQ(c.objects[2]->lossyScale(), (Vec3{-2, 2, 1}));
}

}  // namespace
