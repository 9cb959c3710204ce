// The command line's paths into a running game, over a world built in code.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/inspect.h"
#include "app/inspector.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/particles/particle_system.h"
#include "engine/register.h"

using eng::SceneObject;
using eng::Vec3;
using nlohmann::json;
using tumbix::Inspector;
using tumbix::Probe;
using tumbix::ProbeKind;

namespace {

// A second of silence.
eng::ClipRef clip() {
  auto c = std::make_shared<eng::AudioClip>();
  c->samples.assign(44100, 0);
  return c;
}

// Gives the tests a world without the game around it. The helpers read and set act on it at once,
// while traced drives an Inspector through the end of one frame.
struct Inspect : ::testing::Test {
  eng::World world;
  // Specs are checked against the registered types, so these have to be in place before a test
  // parses its first one.
  Inspect() { eng::registerEngineTypes(); }
  ~Inspect() override { world.clear(); }

  // A failed read comes back as an object with an error key, so it can be compared like any other
  // value.
  json read(const std::string& given) { return json::parse(tumbix::probeNow(world, given)); }
  // Takes a spec through parsing, finding its target and applying the value. The result is empty
  // on success and otherwise tells which of these steps failed.
  std::string set(const std::string& given) {
    Probe p;
    if (std::string e = tumbix::parseProbe(given, ProbeKind::Set, p); !e.empty()) return e;
    const tumbix::ProbeTarget t = tumbix::resolve(world, p);
    return t.found ? tumbix::applyProbe(world, p, t) : "not found";
  }
  // The trace lines one frame prints.
  static std::vector<json> traced(Inspector& in, eng::World& w, long long frame) {
    // afterFrame prints to a C stream, so a temporary file catches its lines; without the rewind,
    // reading would start at the end and find nothing.
    std::FILE* f = std::tmpfile();
    in.afterFrame(w, frame, f);
    std::rewind(f);
    std::vector<json> lines;
    // A trace line has to fit in this buffer, because fgets would hand over a longer one in pieces
    // that do not parse. The traces used here are far shorter.
    char buf[4096];
    while (std::fgets(buf, sizeof buf, f)) lines.push_back(json::parse(buf));
    std::fclose(f);
    return lines;
  }
};

TEST_F(Inspect, SpecsSplitIntoObjectComponentMemberAndFrame) {
  // Without @N the frame is 1. A colon may be part of an object name, as in /Level:01/Player, and
  // a spec without a component, as /A:active, addresses the object itself. In a set, the text
  // after the first equals sign is kept whole: a=b@3 is a value for frame 1, not the value a=b for
  // frame 3.
  struct Case {
    const char* given;
    ProbeKind kind;
    const char *object, *component, *member;
    long long frame;
    const char* value;
  } cases[] = {
      {"/MainCamera:Camera.size", ProbeKind::Trace, "/MainCamera", "Camera", "size", 1, ""},
      {"/A/#2/B:AudioSource.volume@40", ProbeKind::Trace, "/A/#2/B", "AudioSource", "volume", 40,
       ""},
      {"/Level:01/Player:Transform.position", ProbeKind::Trace, "/Level:01/Player", "Transform",
       "position", 1, ""},
      {"/A:active", ProbeKind::Trace, "/A", "", "active", 1, ""},
      {"/A:Transform.localScale@7=[2, 3]", ProbeKind::Set, "/A", "Transform", "localScale", 7,
       "[2, 3]"},
      {"/A:Camera.enabled=false", ProbeKind::Set, "/A", "Camera", "enabled", 1, "false"},
      {"/A:Text.text=a=b@3", ProbeKind::Set, "/A", "Text", "text", 1, "a=b@3"},
      {"/A/S:AudioSource.Play@12", ProbeKind::Call, "/A/S", "AudioSource", "Play", 12, ""},
  };
  for (const Case& c : cases) {
    Probe p;
    ASSERT_EQ(tumbix::parseProbe(c.given, c.kind, p), "") << c.given;
    EXPECT_EQ(p.object, c.object) << c.given;
    EXPECT_EQ(p.component, c.component) << c.given;
    EXPECT_EQ(p.member, c.member) << c.given;
    EXPECT_EQ(p.frame, c.frame) << c.given;
    EXPECT_EQ(p.value, c.value) << c.given;
  }
}

TEST_F(Inspect, WrongNamesAreRefusedBeforeAnythingRuns) {
  // The world stays empty throughout, so these errors come from the spec and the registered types
  // alone. A field of another component is refused too: particleCount exists, but on
  // ParticleSystem.
  struct Case {
    const char* given;
    ProbeKind kind;
    const char* error;
  } cases[] = {
      {"/A:Nope.x", ProbeKind::Trace, "no component type Nope"},
      {"/A:Camera.nope", ProbeKind::Trace, "Camera has no field \"nope\""},
      {"/A:Transform.scale", ProbeKind::Trace, "Transform has no field \"scale\""},
      {"/A:AudioSource.particleCount", ProbeKind::Trace,
       "AudioSource has no field \"particleCount\""},
      {"/A:Camera.Shake", ProbeKind::Call, "Camera has no operation \"Shake\""},
      {"/A:Transform.position", ProbeKind::Call, "Transform has no operations"},
      {"/A:Play", ProbeKind::Call, "an operation needs its component: Component.Operation"},
      {"/A:AudioSource.Play", ProbeKind::Trace, "AudioSource has no field \"Play\""},
      {"/A:activeInHierarchy=false", ProbeKind::Set, "\"activeInHierarchy\" can be read, not set"},
      {"/A:AudioSource.playCount=3", ProbeKind::Set, "\"playCount\" can be read, not set"},
      {"/A:Camera.size", ProbeKind::Set,
       "\"/A:Camera.size\" is not "
       "OBJECT_PATH:Component.field[@N]=VALUE"},
      {"A:Camera.size", ProbeKind::Trace,
       "\"A:Camera.size\" is not "
       "OBJECT_PATH:Component.field[@N]"},
      {"/A:.size", ProbeKind::Trace, "\"/A:.size\" is not OBJECT_PATH:Component.field[@N]"},
      {"/A:Camera.size@0", ProbeKind::Trace, "\"@0\" is not a frame number (1 is the first frame)"},
      {"/A:Camera.size@-3", ProbeKind::Trace,
       "\"@-3\" is not a frame number (1 is the first frame)"},
      {"/A:Camera.size@ 3", ProbeKind::Trace,
       "\"@ 3\" is not a frame number (1 is the first frame)"},
      {"/A:Camera.size@99999999999999999999", ProbeKind::Trace,
       "\"@99999999999999999999\" is not a frame number (1 is the first frame)"},
  };
  // Among the frame numbers, 99999999999999999999 is too large for a 64-bit integer and has to be
  // refused instead of wrapping, and "@ 3" has a space that many number readers would skip.
  for (const Case& c : cases) {
    Probe p;
    EXPECT_EQ(tumbix::parseProbe(c.given, c.kind, p), c.error) << c.given;
  }
}

TEST_F(Inspect, PseudoFieldsReadAndSetTheObjectItsTransformAndItsComponents) {
  SceneObject& parent = world.create("Parent");
  // The offset and the scale make local and world positions differ: the child's local (1, 2, 3)
  // lies at x 10 + 2 * 1 = 12, y 2 * 2 = 4 and z 3.
  parent.setLocalPosition({10, 0, 0});
  parent.setLocalScale({2, 2, 1});
  SceneObject& child = world.create("Child", &parent);
  child.setLocalPosition({1, 2, 3});
  auto& sound = child.add<eng::AudioSource>();
  sound.clip = clip();

  EXPECT_EQ(read("/Parent/Child:Transform.position"), json({12.0, 4.0, 3.0}));
  EXPECT_EQ(read("/Parent/Child:Transform.localPosition"), json({1.0, 2.0, 3.0}));
  // Setting a world position converts it back through the parent: x becomes (20 - 10) / 2 = 5.
  EXPECT_EQ(set("/Parent/Child:Transform.position=[20, 0]"), "");
  EXPECT_EQ(child.localPosition(), (Vec3{5, 0, 3})) << "world [x, y] keeps z";
  EXPECT_EQ(set("/Parent/Child:Transform.localPosition=[1, 1, 1]"), "");
  EXPECT_EQ(child.position(), (Vec3{12, 2, 1}));
  EXPECT_EQ(set("/Parent/Child:Transform.localScale=[3, 4]"), "");
  EXPECT_EQ(child.localScale(), (Vec3{3, 4, 1})) << "as in content files, [x, y] scales z by 1";
  EXPECT_EQ(set("/Parent/Child:Transform.rotation=[0, 0, 45]"), "");
  EXPECT_EQ(read("/Parent/Child:Transform.rotation"), json({0.0, 0.0, 45.0}));

  child.setTag("Player");
  // A part such as #0 picks an object by index instead of by name: here the first root and then
  // its first child.
  EXPECT_EQ(read("/#0/#0:name"), "Child");
  EXPECT_EQ(read("/Parent/Child:tag"), "Player");
  // The flag active belongs to the object alone, while activeInHierarchy also depends on its
  // parents. Switching off the parent therefore leaves the child's own flag true.
  EXPECT_EQ(set("/Parent:active=false"), "");
  EXPECT_EQ(read("/Parent:active"), false);
  EXPECT_EQ(read("/Parent/Child:active"), true);
  EXPECT_EQ(read("/Parent/Child:activeInHierarchy"), false);
  EXPECT_EQ(set("/Parent:active=true"), "");
  EXPECT_EQ(read("/Parent/Child:activeInHierarchy"), true);

  EXPECT_EQ(set("/Parent/Child:AudioSource.enabled=false"), "");
  EXPECT_FALSE(sound.enabled());
  EXPECT_EQ(read("/Parent/Child:AudioSource.enabled"), false);
  sound.setEnabled(true);
  EXPECT_EQ(read("/Parent/Child:AudioSource.isPlaying"), false);
  sound.play();
  // The second call comes while the first sound is still playing, and playCount has to count both.
  sound.play();
  EXPECT_EQ(read("/Parent/Child:AudioSource.isPlaying"), true);
  EXPECT_EQ(read("/Parent/Child:AudioSource.playCount"), 2);
  EXPECT_EQ(read("/Parent/Child:AudioSource.volume"), 1.0) << "authored fields as before";

  // Values of the wrong shape are refused and change nothing.
  for (const char* bad :
       {"/Parent:active=yes", "/Parent:active=1", "/Parent/Child:Transform.position=[1]",
        "/Parent/Child:Transform.position=[1, \"a\"]", "/Parent/Child:Transform.localScale=3"})
    EXPECT_NE(set(bad), "") << bad;
  // The refused sets aimed at this flag and at the child's scale and position; the earlier values
  // must still be there.
  EXPECT_EQ(read("/Parent:active"), true);
  EXPECT_EQ(child.localScale(), (Vec3{3, 4, 1}));

  EXPECT_EQ(read("/Nobody:active"), json({{"error", "no object at \"/Nobody\""}}));
  EXPECT_EQ(read("/Parent:Camera.size"),
            json({{"error", "object \"/Parent\" has no component Camera"}}));
}

TEST_F(Inspect, ParticleCountsFollowTheSystem) {
  SceneObject& o = world.create("Burst");
  auto& ps = o.add<eng::ParticleSystem>();
  // Automatic start is switched off and the system stopped, so that the 7 particles counted below
  // come from emit alone.
  ps.playOnCreate = false;
  ps.stop();
  EXPECT_EQ(read("/Burst:ParticleSystem.isPlaying"), false);
  EXPECT_EQ(read("/Burst:ParticleSystem.particleCount"), 0);
  ps.emit(7);
  EXPECT_EQ(read("/Burst:ParticleSystem.particleCount"), 7);
}

// The trace of an object that does not exist yet prints nothing; once it exists it prints every
// frame; a new object under the same path after the old one went is traced in its turn.
TEST_F(Inspect, TracesFollowThePathAsObjectsComeAndGo) {
  Inspector in;
  ASSERT_EQ(in.add(ProbeKind::Trace, "/Spawn:Transform.localPosition"), "");
  ASSERT_EQ(in.add(ProbeKind::Trace, "/Spawn:AudioSource.playCount@3"), "");
  EXPECT_TRUE(traced(in, world, 1).empty());
  // The path is looked up at each frame, so an object created after the trace was added is picked
  // up.
  SceneObject& first = world.create("Spawn");
  first.setLocalPosition({1, 0, 0});
  auto lines = traced(in, world, 2);
  ASSERT_EQ(lines.size(), 1u) << "no AudioSource yet, and the second trace starts at frame 3";
  EXPECT_EQ(lines[0], json({{"frame", 2},
                            {"trace", "/Spawn:Transform.localPosition"},
                            {"value", {1.0, 0.0, 0.0}}}));
  first.add<eng::AudioSource>();
  // From frame 3 on both traces have an object, a component and a frame that has been reached.
  EXPECT_EQ(traced(in, world, 3).size(), 2u);
  world.destroy(first);
  // Carries out the pending removal, so that the path is free before frame 4 is traced.
  world.flushDestroys();
  EXPECT_TRUE(traced(in, world, 4).empty());
  world.create("Spawn").setLocalPosition({5, 0, 0});
  lines = traced(in, world, 5);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["value"], json({5.0, 0.0, 0.0}));
}

TEST_F(Inspect, SetsAndCallsWaitForTheirFrameAndThenForTheirObject) {
  // The specs cover the ways of waiting: for a frame, for an object that comes later than its
  // frame, for an object that does not come at all, and for a component that /Here lacks.
  Inspector in;
  ASSERT_EQ(in.add(ProbeKind::Set, "/Late:AudioSource.volume@3=0.25"), "");
  ASSERT_EQ(in.add(ProbeKind::Call, "/Late:AudioSource.Play@3"), "");
  ASSERT_EQ(in.add(ProbeKind::Set, "/Here:Transform.localPosition@2=[4, 5]"), "");
  ASSERT_EQ(in.add(ProbeKind::Call, "/Never:AudioSource.Play"), "");
  ASSERT_EQ(in.add(ProbeKind::Call, "/Here:AudioSource.Stop@9"), "");
  SceneObject& here = world.create("Here");
  EXPECT_EQ(in.beforeFrame(world, 1), "");
  EXPECT_EQ(here.localPosition(), (Vec3{0, 0, 0})) << "not before frame 2";
  EXPECT_EQ(in.beforeFrame(world, 2), "");
  EXPECT_EQ(here.localPosition(), (Vec3{4, 5, 0}));
  // Moved back by hand, so that a second application of the set would be visible at frame 3.
  here.setLocalPosition({0, 0, 0});
  EXPECT_EQ(in.beforeFrame(world, 3), "");
  EXPECT_EQ(here.localPosition(), (Vec3{0, 0, 0})) << "a set applies once";

  EXPECT_EQ(in.beforeFrame(world, 4), "") << "nothing at /Late yet";
  auto& late = world.create("Late").add<eng::AudioSource>();
  late.clip = clip();
  // Frame 3 passed without the object, but both specs were still waiting, so they apply in the
  // first frame that finds it.
  EXPECT_EQ(in.beforeFrame(world, 5), "");
  EXPECT_EQ(late.volume, 0.25f);
  EXPECT_EQ(late.playCount(), 1);
  EXPECT_EQ(in.beforeFrame(world, 6), "");
  EXPECT_EQ(late.playCount(), 1) << "a call runs once";

  // The number passed is the last frame of the run, and the reasons come in the order the specs
  // were added. With 6 the Stop call has not reached its frame; with 9 it has, and the missing
  // component becomes the reason.
  EXPECT_EQ(in.unapplied(world, 6),
            (std::vector<std::string>{
                "--call /Never:AudioSource.Play: never applied: no object at \"/Never\" from "
                "frame 1 to the end of the run",
                "--call /Here:AudioSource.Stop@9: never applied: the run ended before frame 9"}));
  EXPECT_EQ(in.unapplied(world, 9).back(),
            "--call /Here:AudioSource.Stop@9: never applied: object \"/Here\" had no component "
            "AudioSource from frame 9 to the end of the run");
}

TEST_F(Inspect, AValueTheFieldRefusesEndsTheRunWithTheSpecNamed) {
  Inspector in;
  // Accepted at this point, because names and frame number can be checked at once but the value is
  // checked when it is applied.
  ASSERT_EQ(in.add(ProbeKind::Set, "/A:AudioSource.volume@2=loud"), "");
  world.create("A").add<eng::AudioSource>();
  EXPECT_EQ(in.beforeFrame(world, 1), "");
  // A text that is not empty reports the failure, and it repeats the spec as given so that the
  // user can tell which of several was wrong.
  EXPECT_EQ(in.beforeFrame(world, 2),
            "--set /A:AudioSource.volume@2=loud: expected float, got string");
}

}  // namespace
