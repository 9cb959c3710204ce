/*
 * Checks that a Ref<SceneObject> finds components on the object it points to, and gives null when
 * that object lacks the type, the handle was never bound or the object is gone.
 */
#include "engine/core/handle.h"

#include <gtest/gtest.h>

#include "engine/core/reflect.h"
#include "engine/core/world.h"

using namespace eng;

namespace {

struct Mark : Component {
  static constexpr const char* kTypeName = "Mark";
  static void describe(TypeBuilder<Mark>&) {}
};
struct Other : Component {
  static constexpr const char* kTypeName = "Other";
  static void describe(TypeBuilder<Other>&) {}
};

TEST(Handles, FindReachesTheTargetsComponentAndNothingOnceItIsGone) {
  World world;
  auto& o = world.create("o");
  auto& mark = o.add<Mark>();
  Ref<SceneObject> h(&o);
  EXPECT_EQ(h.find<Mark>(), &mark);
  EXPECT_EQ(h.find<Other>(), nullptr);
  EXPECT_EQ(Ref<SceneObject>().find<Mark>(), nullptr);  // never bound
  world.destroy(o);
  // destroy only marks the object; this frame removes it.
  world.frame(0.02f);
  EXPECT_EQ(h.find<Mark>(), nullptr);  // its target destroyed
}

}  // namespace
