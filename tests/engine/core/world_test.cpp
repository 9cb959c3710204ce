/*
 * Checks how World runs a game: the order of component hooks within a frame, fixed steps, the game
 * clock with its delayed calls and routines, destruction, scene loads, transforms, lookups and
 * systems. Most tests build objects by hand, advance time with world.frame and compare the hook
 * names that Recorder wrote to a shared log. Requests made during a frame, such as destroying,
 * loading or adding, take effect at its end or in the next one, so tests look both before and
 * after that point.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/core/world.h"

using namespace eng;

namespace {

// Points to the running fixture's log and is null outside one, where note does nothing.
std::vector<std::string>* g_log = nullptr;
void note(const std::string& s) {
  if (g_log) g_log->push_back(s);
}

// Writes its label and the hook's name for each hook that runs. The label is read at that moment,
// so one set after add shows only in later entries.
class Recorder : public Component {
 public:
  static constexpr const char* kTypeName = "Recorder";
  static void describe(TypeBuilder<Recorder>& t) {
    // Registering Ping as an operation is what lets a delayed call run it.
    t.field("label", &Recorder::label).op("Ping", &Recorder::Ping);
  }
  std::string label = "r";
  int pings = 0;
  void onCreate() override { note(label + ".create"); }
  void onEnable() override { note(label + ".enable"); }
  void onDisable() override { note(label + ".disable"); }
  void onFirstFrame() override { note(label + ".first"); }
  void onFrame() override { note(label + ".frame"); }
  void onStep() override { note(label + ".step"); }
  void onLateFrame() override { note(label + ".late"); }
  void Ping() {
    ++pings;
    note(label + ".ping");
  }
  // Left out of describe, so that a delayed call of it is refused.
  void Unlisted() { note(label + ".unlisted"); }
};

// A type that inherits its operation's member from its base.
class LoudRecorder final : public Recorder {
 public:
  static constexpr const char* kTypeName = "LoudRecorder";
  static void describe(TypeBuilder<LoudRecorder>& t) { t.op("Ping", &Recorder::Ping); }
};

struct Fixture : ::testing::Test {
  std::vector<std::string> log;
  World world;
  Fixture() { g_log = &log; }
  // The body runs before the members are destroyed, so hooks called while the world is torn down
  // no longer write to the log.
  ~Fixture() override { g_log = nullptr; }
};

using Hooks = Fixture;

// Asks for another scene from inside a frame hook, and only once.
class Loader : public Component {
 public:
  static constexpr const char* kTypeName = "Loader";
  void onFrame() override {
    if (!done) world().loadScene("B");
    done = true;
  }
  bool done = false;
};

// Makes an object in the middle of a frame. Its create and enable hooks run inside add, still
// under the label "r"; later hooks are logged under "late".
class Spawner : public Component {
 public:
  static constexpr const char* kTypeName = "Spawner";
  void onFrame() override {
    if (!spawned) world().create("late").add<Recorder>().label = "late";
    spawned = true;
  }
  bool spawned = false;
};

TEST_F(Hooks, CreateThenEnableAtOnceThenFirstFrameBeforeTheFrameOrder) {
  auto& o = world.create("o");
  auto& r = o.add<Recorder>();
  r.label = "a";  // set after the hooks already ran with the default label
  EXPECT_EQ(log, (std::vector<std::string>{"r.create", "r.enable"}));
  log.clear();
  // The step counts below rest on this length: 0.05 holds two steps of 0.02 and leaves 0.01.
  world.time().setFixedStep(0.02);
  world.frame(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"a.first", "a.step", "a.frame", "a.late"}));
  log.clear();
  world.frame(0.05f);  // two steps fit, the remainder carries over
  EXPECT_EQ(log, (std::vector<std::string>{"a.step", "a.step", "a.frame", "a.late"}));
  log.clear();
  world.frame(0.01f);  // 0.01 + 0.01 left over: one more step
  EXPECT_EQ(log, (std::vector<std::string>{"a.step", "a.frame", "a.late"}));
}

TEST_F(Hooks, DisabledComponentsAndInactiveObjectsGetNoFrameHooks) {
  auto& parent = world.create("p");
  auto& child = world.create("c", &parent);
  auto& r = child.add<Recorder>();
  log.clear();
  parent.setActive(false);
  // The parent's switch reaches the child's component, while the child's own active flag stays
  // set.
  EXPECT_EQ(log, (std::vector<std::string>{"r.disable"}));
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  log.clear();
  world.frame(0.02f);
  EXPECT_TRUE(log.empty());
  parent.setActive(true);
  r.setEnabled(false);
  log.clear();
  world.frame(0.02f);
  EXPECT_TRUE(log.empty());
  // enable is logged by this call itself. onFirstFrame is still due, because no earlier frame
  // found the component enabled on an active object.
  r.setEnabled(true);
  world.frame(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"r.enable", "r.first", "r.step", "r.frame", "r.late"}));
}

TEST_F(Hooks, CreateRunsOnceWhenAnInactiveObjectFirstBecomesActive) {
  auto& o = world.create("o");
  o.setActive(false);
  // On an inactive object even onCreate is held back until the object becomes active.
  o.add<Recorder>();
  EXPECT_TRUE(log.empty());
  o.setActive(true);
  o.setActive(false);
  o.setActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"r.create", "r.enable", "r.disable", "r.enable"}));
}

TEST_F(Hooks, TimeScaleZeroStopsStepsClockAndTimersButNotFrameHooks) {
  auto& o = world.create("o");
  auto& r = o.add<Recorder>();
  world.frame(0.02f);
  // Due in 0.1 seconds of game time. The 20 frames at scale 0 pass 0.4 real seconds without
  // bringing it closer; the six after that add 0.12 and set it off.
  r.invoke(&Recorder::Ping, 0.1f);
  world.time().setTimeScale(0);
  const float clock = world.time().clock();
  log.clear();
  for (int i = 0; i < 20; ++i) world.frame(0.02f);
  EXPECT_EQ(world.time().clock(), clock);
  EXPECT_EQ(world.time().deltaTime(), 0.0f);
  EXPECT_EQ(r.pings, 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "r.step"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "r.frame"), 20);
  EXPECT_EQ(std::count(log.begin(), log.end(), "r.late"), 20);
  world.time().setTimeScale(1);
  for (int i = 0; i < 6; ++i) world.frame(0.02f);
  EXPECT_EQ(r.pings, 1);
}

TEST_F(Hooks, AHeldWorldRunsNoGameAtAllAndResumesAsItWas) {
  auto& o = world.create("o");
  // The load asked for below would otherwise take this object and its pending call away before the
  // ping could be counted.
  o.setOutliveLoads(true);
  auto& r = o.add<Recorder>();
  world.frame(0.02f);
  r.invoke(&Recorder::Ping, 0.05f);
  world.time().setTimeScale(0.5f);
  world.loadScene("Elsewhere");  // asked for before the hold: it waits too
  bool built = false;
  // The assignment both records that the builder ran and returns true for success.
  world.setSceneBuilder([&](World&, const std::string&) { return built = true; });
  const float clock = world.time().clock();
  log.clear();
  world.setHeld(true);
  for (int i = 0; i < 30; ++i) world.frame(0.02f);
  EXPECT_TRUE(log.empty()) << log.front();
  EXPECT_EQ(world.time().clock(), clock);
  EXPECT_EQ(world.time().frameDelta(), 0.0f);
  EXPECT_EQ(world.time().timeScale(), 0.5f);  // the game's own, untouched
  EXPECT_EQ(r.pings, 0);
  EXPECT_FALSE(built);
  world.setHeld(false);
  world.frame(0.02f);
  // Only this frame's 0.02 at half speed is added; the 0.6 seconds spent held are not made up.
  EXPECT_FLOAT_EQ(world.time().clock(), clock + 0.01f);
  EXPECT_EQ(std::count(log.begin(), log.end(), "r.frame"), 1);
  EXPECT_TRUE(built);
  // At 0.01 of game time a frame, eleven frames since the hold pass the 0.05 the call was waiting
  // for.
  for (int i = 0; i < 10; ++i) world.frame(0.02f);
  EXPECT_EQ(r.pings, 1);
}

TEST_F(Hooks, FrameTimeIsCappedAtAThirdOfASecond) {
  // The clock starts at 0, so after one frame it shows just what that frame was allowed to add.
  world.frame(5.0f);
  EXPECT_FLOAT_EQ(world.time().clock(), 1.0f / 3.0f);
}

TEST_F(Hooks, DelayedCallScheduledTwiceRunsTwiceAtItsTimes) {
  auto& r = world.create("o").add<Recorder>();
  r.invoke(&Recorder::Ping, 0.05f);
  // The same member at the same time is queued again, not merged with the first.
  r.invoke(&Recorder::Ping, 0.05f);
  r.invoke(&Recorder::Ping, 0.2f);
  world.frame(0.02f);
  world.frame(0.02f);
  // The clock stands at 0.04, short of 0.05.
  EXPECT_EQ(r.pings, 0);
  world.frame(0.02f);  // clock 0.06
  EXPECT_EQ(r.pings, 2);
  for (int i = 0; i < 7; ++i) world.frame(0.02f);
  EXPECT_EQ(r.pings, 3);
}

TEST_F(Hooks, ADelayedCallNamesItsMemberAndOnlyARegisteredOneRuns) {
  // Keeps the refusal message so that it can be checked below.
  const log::Capture logged;
  auto& r = world.create("o").add<Recorder>();
  auto& loud = world.create("p").add<LoudRecorder>();
  loud.label = "loud";
  r.invoke(&Recorder::Unlisted, 0.02f);
  loud.invoke(&Recorder::Ping, 0.02f);  // declared in the base, registered on the derived type
  for (int i = 0; i < 3; ++i) world.frame(0.02f);
  EXPECT_EQ(std::count(log.begin(), log.end(), "r.unlisted"), 0);
  EXPECT_EQ(loud.pings, 1);
  // One line only: the refused Unlisted wrote it, and the inherited Ping ran without complaint.
  ASSERT_EQ(logged.lines().size(), 1u);
  EXPECT_NE(logged.lines()[0].text.find("Recorder was asked for a delayed call of a member"),
            std::string::npos);
}

TEST_F(Hooks, DelayedCallsDieWithTheirComponent) {
  auto& o = world.create("o");
  auto& r = o.add<Recorder>();
  r.invoke(&Recorder::Ping, 0.05f);
  world.destroy(o);
  // These frames pass 0.2 seconds, well beyond the 0.05 at which the call was due.
  for (int i = 0; i < 10; ++i) world.frame(0.02f);
  EXPECT_EQ(std::count(log.begin(), log.end(), "r.ping"), 0);
}

// Coroutines that note each point they reach, so a test can see how far game time has carried
// them.
class Routines : public Component {
 public:
  static constexpr const char* kTypeName = "Routines";
  std::vector<std::string> seen;
  // The name is taken by value because the routine runs on after the caller's temporary string is
  // gone; a reference would dangle after the first wait.
  Routine ticker(std::string name, float every, int count) {
    for (int i = 0; i < count; ++i) {
      seen.push_back(name + std::to_string(i));
      co_await wait(every);
    }
    seen.push_back(name + ".done");
  }
  // Stops all routines from inside one of them, itself included. The stop takes hold at its next
  // wait, so "never" is not reached.
  Routine stopper() {
    co_await wait(0.1f);
    seen.push_back("stop");
    stopAllRoutines();
    seen.push_back("after-stop");  // runs on until the next wait
    co_await wait(0.1f);
    seen.push_back("never");
  }
};

TEST_F(Hooks, RoutinesWaitInGameTimeAndStopAll) {
  auto& r = world.create("o").add<Routines>();
  r.startRoutine(r.ticker("a", 0.04f, 3));
  EXPECT_EQ(r.seen, (std::vector<std::string>{"a0"}));  // runs at once up to its first wait
  world.frame(0.02f);
  EXPECT_EQ(r.seen.size(), 1u);
  // Two frames make 0.04, the length of one wait.
  world.frame(0.02f);
  EXPECT_EQ(r.seen.back(), "a1");
  world.time().setTimeScale(0);
  for (int i = 0; i < 10; ++i) world.frame(0.02f);
  EXPECT_EQ(r.seen.back(), "a1");
  world.time().setTimeScale(1);
  for (int i = 0; i < 10; ++i) world.frame(0.02f);
  EXPECT_EQ(r.seen.back(), "a.done");
  EXPECT_EQ(r.routineCount(), 0u);

  r.seen.clear();
  // Left alone, this would tick for 3 seconds.
  r.startRoutine(r.ticker("b", 0.03f, 100));
  r.startRoutine(r.stopper());
  for (int i = 0; i < 30; ++i) world.frame(0.02f);
  EXPECT_EQ(r.routineCount(), 0u);
  EXPECT_NE(std::find(r.seen.begin(), r.seen.end(), "after-stop"), r.seen.end());
  EXPECT_EQ(std::find(r.seen.begin(), r.seen.end(), "never"), r.seen.end());
  // By 0.1 seconds b can note at most b0 to b3, which with "stop" and "after-stop" makes six.
  // Running on through all 30 frames it would note far more.
  EXPECT_LT(r.seen.size(), 8u);
}

TEST_F(Hooks, HandlesReadEmptyOnceTheTargetIsDestroyedAtTheEndOfTheStep) {
  auto& parent = world.create("p");
  auto& child = world.create("c", &parent);
  auto& r = child.add<Recorder>();
  Ref<SceneObject> hp(&parent), hc(&child);
  Ref<Recorder> hr(&r);
  // Marks the parent and its child at once, but both stay in memory until the step ends, so the
  // references used below are still valid.
  world.destroy(parent);
  EXPECT_TRUE(hp);  // still there until the step ends
  EXPECT_TRUE(parent.destroyed() && child.destroyed());
  // Cleared after destroy, so the "r.disable" below comes from the frame that removes the objects.
  log.clear();
  world.frame(0.02f);
  EXPECT_FALSE(hp);
  EXPECT_FALSE(hc);
  EXPECT_FALSE(hr);
  EXPECT_EQ(log, (std::vector<std::string>{"r.disable"}));  // no frame hooks once marked
}

TEST_F(Hooks, DelayedDestroyWaitsForGameTime) {
  auto& o = world.create("o");
  Ref<SceneObject> h(&o);
  world.destroy(o, 0.1f);
  // Four frames make 0.08, short of the delay; two more make 0.12.
  for (int i = 0; i < 4; ++i) world.frame(0.02f);
  EXPECT_TRUE(h);
  for (int i = 0; i < 2; ++i) world.frame(0.02f);
  EXPECT_FALSE(h);
}

TEST_F(Hooks, SceneLoadHappensAtTheEndOfTheFrameAndKeepsOutlivingObjects) {
  int builds = 0;
  // The builder fills the world for the scene name it is given and returns true for success.
  world.setSceneBuilder([&](World& w, const std::string& name) {
    ++builds;
    w.create(name + "-object").add<Recorder>().label = name;
    return true;
  });
  // Builds within the call, while loadScene waits for the end of the frame.
  ASSERT_TRUE(world.loadSceneNow("A"));
  auto& keeper = world.create("keeper");
  keeper.setOutliveLoads(true);
  auto& kr = keeper.add<Recorder>();
  kr.label = "k";
  Ref<SceneObject> old(world.findByName("A-object"));
  ASSERT_TRUE(old);

  // Sits on an object of scene A, so the load it asks for removes the loader too.
  old->add<Loader>();
  world.frame(0.02f);
  // The request was made in this frame's hooks; the late hooks still ran on the old scene.
  EXPECT_FALSE(old);
  EXPECT_EQ(world.activeSceneName(), "B");
  EXPECT_NE(world.findByName("B-object"), nullptr);
  EXPECT_EQ(world.findByName("keeper"), &keeper);
  EXPECT_EQ(builds, 2);
  // Reloading the active scene by its own name works.
  world.loadScene(world.activeSceneName());
  world.frame(0.02f);
  EXPECT_EQ(builds, 3);
  EXPECT_EQ(world.findAllWithTag("").size(), 2u);  // keeper and the fresh B-object
}

TEST_F(Hooks, ComponentsAddedDuringAFrameStartNextFrame) {
  world.create("s").add<Spawner>();
  world.frame(0.02f);
  EXPECT_EQ(std::count(log.begin(), log.end(), "late.frame"), 0);
  // The first "late" is the label, the second the hook. The new component misses even the late
  // hooks of the frame that made it.
  EXPECT_EQ(std::count(log.begin(), log.end(), "late.late"), 0);
  world.frame(0.02f);
  EXPECT_EQ(std::count(log.begin(), log.end(), "late.first"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "late.frame"), 1);
}

TEST(Transform, WorldPositionThroughParentsAndOwnAxesTranslate) {
  World w;
  auto& root = w.create("root");
  root.setLocalPosition({10, 0, 0});
  root.setLocalScale({2, 2, 1});
  auto& child = w.create("child", &root);
  child.setLocalPosition({1, 1, 0});
  // 10 + 2 * 1 = 12 and 0 + 2 * 1 = 2.
  EXPECT_EQ(child.position(), (Vec3{12, 2, 0}));
  child.setPosition({0, 0, 0});
  // The world position is turned back into the parent's space: (0 - 10) / 2 = -5.
  EXPECT_EQ(child.localPosition(), (Vec3{-5, 0, 0}));
  // Translate applies rotation but not scale.
  auto& r = w.create("r");
  r.setLocalEuler({0, 0, 90});
  // If scale counted, the mirrored x would send the object to -1 instead of 1 on the y axis.
  r.setLocalScale({-1, 1, 0});
  r.translate({1, 0, 0});
  EXPECT_NEAR(r.position().x, 0, 1e-6);
  EXPECT_NEAR(r.position().y, 1, 1e-6);
  // Re-parenting keeps the world position.
  auto& p2 = w.create("p2");
  p2.setLocalPosition({3, 4, 0});
  child.setParent(&p2);
  EXPECT_EQ(child.position(), (Vec3{0, 0, 0}));
  // (0, 0) less the new parent's (3, 4).
  EXPECT_EQ(child.localPosition(), (Vec3{-3, -4, 0}));
  EXPECT_EQ(p2.child(0), &child);
  EXPECT_EQ(root.childCount(), 0u);
}

TEST(Lookup, ByTagNameAndPathSeeOnlyActiveObjectsInCreationOrder) {
  World w;
  auto& a = w.create("A");
  a.setTag("MainCamera");
  auto& b = w.create("B");
  b.setTag("MainCamera");
  auto& c = w.create("C", &b);
  w.create("D", &b);
  // Both objects carry the tag; the one created first wins while it is active.
  EXPECT_EQ(w.findWithTag("MainCamera"), &a);
  a.setActive(false);
  EXPECT_EQ(w.findWithTag("MainCamera"), &b);
  EXPECT_EQ(w.findByName("A"), nullptr);
  EXPECT_EQ(w.findByPath("/B/C"), &c);
  // "#1" picks a child by index from 0: C is 0 and D is 1.
  EXPECT_EQ(w.findByPath("/B/#1")->name(), "D");
  EXPECT_EQ(w.findByPath("/B/X"), nullptr);
  // A path has to begin with a slash.
  EXPECT_EQ(w.findByPath("B"), nullptr);
}

}  // namespace

namespace {

// A system that adds others from inside its own pass, as a pointer handler in the UI's pass
// may: they join after the pass and take part from the next one, in their order.
struct Counting : System {
  explicit Counting(int o, std::vector<int>* seen) : order_(o), seen_(seen) {}
  int order() const override { return order_; }
  void beginFrame(World& w) override {
    seen_->push_back(order_);
    // Only the system of order 5 adds others, and only in the first frame. Ten go before it and
    // ten after it, so the next pass shows whether they were sorted in or just appended.
    if (order_ == 5 && w.time().frameCount() == 1)
      for (int i = 0; i < 20; ++i) w.addSystem(std::make_unique<Counting>(i < 10 ? 1 : 9, seen_));
  }
  int order_;
  // Not owned: the added systems share the test's vector, so it holds the order of calls across
  // them all.
  std::vector<int>* seen_;
};

}  // namespace

TEST(Systems, OnesAddedDuringAPassJoinAfterItInOrder) {
  World w;
  std::vector<int> seen;
  w.addSystem(std::make_unique<Counting>(5, &seen));
  w.frame(0.01f);
  EXPECT_EQ(seen, std::vector<int>{5}) << "the added systems wait for the next pass";
  seen.clear();
  w.frame(0.01f);
  // The first system and the twenty added ones, each called once: ten of order 1, then 5, then ten
  // of order 9.
  ASSERT_EQ(seen.size(), 21u);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}
