#pragma once
// Tiny physics worlds built in code: boxes, a recorder of contact callbacks, a stepping helper.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace physics_test {

using namespace eng;

// Writes "enter Zone", "stay Zone", "exit Zone", "hit Zone" (collision-enter) into a shared log,
// prefixed with its own object's name.
class ContactLog final : public Component {
 public:
  static constexpr const char* kTypeName = "ContactLog";
  std::vector<std::string>* log = nullptr;
  void onTriggerEnter(Collider& c) override { note("enter", c); }
  void onTriggerStay(Collider& c) override { note("stay", c); }
  void onTriggerExit(Collider& c) override { note("exit", c); }
  void onCollisionEnter(Collider& c) override { note("hit", c); }

 private:
  void note(const char* what, Collider& c) {
    if (log) log->push_back(object().name() + ": " + what + " " + c.object().name());
  }
};

struct PhysicsWorld : ::testing::Test {
  World world;
  Physics& physics = Physics::install(world);
  std::vector<std::string> log;

  PhysicsWorld() {
    world.time().setFixedStep(0.02);
    physics.setGravity({0, 0});
  }

  // A box collider on a new object; `logged` adds a ContactLog.
  Collider& box(const std::string& name, Vec2 pos, Vec2 size, bool trigger = false,
                bool logged = true) {
    SceneObject& o = world.create(name);
    o.setLocalPosition({pos.x, pos.y, 0});
    Collider& c = o.add<Collider>();
    c.size = size;
    c.trigger = trigger;
    if (logged) o.add<ContactLog>().log = &log;
    return c;
  }

  // One frame of exactly one physics step.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) world.frame(0.02f);
  }

  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }

  static Vec2 pos(const Collider& c) { return c.object().position().xy(); }
};

using Log = std::vector<std::string>;

}  // namespace physics_test
