/*
 * Drives animation controllers through a live World, from JSON on disk to the sprite shown by a
 * renderer or an image. The fixture writes a small asset tree to a temporary directory and points
 * the asset root at it for the length of one test. Most tests then step the world by fixed frame
 * times, flip bool parameters and compare the current state, the sprite or the list of announced
 * states. Controllers are assigned after the animator is added, so tests that need a running state
 * switch the animator off and on to enter the first one.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/content/loader.h"
#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/assets.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/widgets.h"

using namespace eng;

namespace {

namespace fs = std::filesystem;

// Points at the running fixture's list; while it is null, listeners record nothing.
std::vector<std::string>* g_entered = nullptr;

// Notes each state it is told about, with its length.
class Listener : public Component {
 public:
  static constexpr const char* kTypeName = "AnimTestListener";
  std::string label = "l";
  void onStateEntered(const AnimState& s) override {
    // std::to_string writes six decimals, so Idle with length 1 is noted as "own:Idle/1.000000",
    // the form the expectations use.
    if (g_entered) g_entered->push_back(label + ":" + s.name + "/" + std::to_string(s.length));
  }
};

// Removes its object once the entered state has played, as a spark effect does.
class RemoveAfterState : public Component {
 public:
  static constexpr const char* kTypeName = "AnimTestRemove";
  // The state's length is passed as the delay, so the object lives on for that long after the
  // announcement.
  void onStateEntered(const AnimState& s) override { world().destroy(object(), s.length); }
};

// Idle has two frames over 1 s, so the second shows from 0.5 s. Run has no way straight to Jump;
// it must pass through Idle. Jump plays once and leaves only when it has ended and "jump" is
// false.
const char* kPlayer = R"({
  "parameters": ["run", "jump"],
  "states": [
    {"name": "Idle", "length": 1, "frames": ["sprites/a.svg", "sprites/b.svg"],
     "transitions": [{"to": "Run", "when": {"run": true}},
                     {"to": "Jump", "when": {"jump": true}}]},
    {"name": "Run", "length": 0.5, "frames": ["sprites/b.svg"],
     "transitions": [{"to": "Idle", "when": {"run": false}}]},
    {"name": "Jump", "length": 0.5, "loop": false, "frames": ["sprites/a.svg", "sprites/b.svg"],
     "transitions": [{"to": "Idle", "exitAtEnd": true, "when": {"jump": false}}]}
  ]
})";

struct Anim : ::testing::Test {
  // The process id in the name keeps test processes running at the same time out of each other's
  // files.
  fs::path dir = fs::temp_directory_path() / ("tumbix_anim_" + std::to_string(::getpid()));
  // Read while the members are initialised, before the constructor body changes the root, so the
  // destructor can put it back.
  std::string oldRoot = Assets::root();
  log::Capture logged;  // outlives the world
  World world;
  std::vector<std::string> entered;

  Anim() {
    render::registerAssetLoaders();
    registerAnimTypes();
    // The folders have to exist first: an ofstream does not create them, and write() would fail
    // without a word.
    fs::create_directories(dir / "sprites");
    fs::create_directories(dir / "anim");
    for (const char* name : {"a", "b"})
      write(
          std::string("sprites/") + name + ".svg",
          R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8"/></svg>)");
    write("anim/player.json", kPlayer);
    Assets::setRoot(dir.string());
    g_entered = &entered;
  }
  ~Anim() override {
    // Cleared before the members go: entered is destroyed ahead of world, so a listener told of a
    // state during the world's teardown would otherwise write to a dead vector.
    g_entered = nullptr;
    Assets::setRoot(oldRoot);
    fs::remove_all(dir);
  }
  void write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
  // A failed load gives an empty reference and leaves the reason in err.
  AnimControllerRef load(const std::string& rel, std::string& err) {
    return Assets::get<AnimController>(rel, err);
  }
  // The tests rely on a second load of a path comparing equal to the sprite the controller already
  // holds.
  SpriteRef sprite(const char* rel) {
    std::string err;
    return Assets::get<Sprite>(rel, err);
  }
  void frames(int n, float dt) {
    for (int i = 0; i < n; ++i) world.frame(dt);
  }
};

TEST_F(Anim, ControllerFileReadsStatesFramesAndTransitions) {
  std::string err;
  AnimControllerRef c = load("anim/player.json", err);
  ASSERT_TRUE(c) << err;
  EXPECT_EQ(c->parameters, (std::vector<std::string>{"run", "jump"}));
  ASSERT_EQ(c->states.size(), 3u);
  const AnimState* jump = c->state("Jump");
  ASSERT_TRUE(jump);
  EXPECT_FALSE(jump->loop);
  EXPECT_EQ(jump->length, 0.5f);
  ASSERT_EQ(jump->frames.size(), 2u);
  EXPECT_EQ(jump->frames[1], sprite("sprites/b.svg"));
  ASSERT_EQ(jump->transitions.size(), 1u);
  EXPECT_TRUE(jump->transitions[0].exitAtEnd);
  EXPECT_EQ(jump->transitions[0].when,
            (std::vector<std::pair<std::string, bool>>{{"jump", false}}));
  // Frames spread over the length; a one-shot holds its last frame.
  EXPECT_EQ(jump->frameAt(0.2f), jump->frames[0]);
  // Two frames over 0.5 s get 0.25 s each, so 0.2 falls in the first and 0.3 in the second; 9 is
  // far past the end and stays on the last.
  EXPECT_EQ(jump->frameAt(0.3f), jump->frames[1]);
  EXPECT_EQ(jump->frameAt(9), jump->frames[1]);
  // Idle loops over 1 s, so 1.2 wraps to 0.2, inside the first frame's half.
  const AnimState* idle = c->state("Idle");
  EXPECT_EQ(idle->frameAt(1.2f), idle->frames[0]) << "a loop starts over";
}

// Bad content is refused, not skipped over: a misspelled key, a repeated state name and a
// transition with neither a condition nor exitAtEnd all fail the load. The message opens with the
// path of the offending element, or with the line when the JSON itself does not parse.
TEST_F(Anim, ControllerErrorsNameThePlace) {
  struct Case {
    const char* json;
    const char* where;
  } cases[] = {
      {R"({"parameters": [], "states": []})", "/states"},
      {R"({"states": [{"name": "A", "transitions": [{"to": "B", "exitAtEnd": true}]}]})",
       "/states/0/transitions/0/to"},
      {R"({"states": [{"name": "A", "transitions": [{"to": "A", "when": {"fly": true}}]}]})",
       "/states/0/transitions/0/when/fly"},
      {R"({"states": [{"name": "A", "transitions": [{"to": "A"}]}]})", "/states/0/transitions/0"},
      {R"({"states": [{"name": "A", "frames": ["sprites/missing.svg"]}]})", "/states/0/frames/0"},
      {R"({"states": [{"name": "A", "lenght": 1}]})", "/states/0/lenght"},
      {R"({"states": [{"name": "A"}, {"name": "A"}]})", "/states/1/name"},
      {R"({"states": [{"name": "A", "length": -1}]})", "/states/0/length"},
      {"{\"states\": [\n{\"name\": }]}", "line 2"},
  };
  int i = 0;
  for (const Case& c : cases) {
    // Each case gets its own file name, so no load can be answered with the result of an earlier
    // case.
    const std::string rel = "anim/bad" + std::to_string(i++) + ".json";
    write(rel, c.json);
    std::string err;
    EXPECT_FALSE(load(rel, err)) << c.json;
    // Finding the text at position 0 makes this a prefix test; the wording after the place is free
    // to change.
    EXPECT_EQ(err.rfind(c.where, 0), 0u) << c.json << " -> " << err;
  }
}

TEST_F(Anim, TransitionsFollowBoolParametersAndAnnounceEachState) {
  std::string err;
  SceneObject& visual = world.create("Visual");
  auto& sr = visual.add<SpriteRenderer>();
  visual.add<Listener>().label = "own";
  // This listener and the one on the other object must stay silent: announcements go to enabled
  // components on the animator's own object, so only "own" entries may appear.
  Listener& off = visual.add<Listener>();
  off.label = "disabled";
  off.setEnabled(false);
  world.create("Other").add<Listener>().label = "other";
  Animator& anim = visual.add<Animator>();
  anim.controller = load("anim/player.json", err);
  // The animator came alive without a controller, so it needs a fresh enable to find one and enter
  // Idle.
  anim.setEnabled(false);
  anim.setEnabled(true);  // enters the entry state
  ASSERT_TRUE(anim.current());
  EXPECT_EQ(anim.current()->name, "Idle");
  EXPECT_TRUE(entered.empty()) << "announced in the first frame, not inside the enable";

  frames(1, 0.1f);
  EXPECT_EQ(entered, (std::vector<std::string>{"own:Idle/1.000000"}));
  EXPECT_EQ(sr.sprite, sprite("sprites/a.svg"));
  frames(5, 0.1f);  // 0.6 s into Idle: its second frame
  EXPECT_EQ(sr.sprite, sprite("sprites/b.svg"));

  anim.setBool("run", true);
  EXPECT_TRUE(anim.getBool("run"));
  frames(1, 0.1f);
  EXPECT_EQ(anim.current()->name, "Run");
  anim.setBool("run", false);
  // Both flags change at once, yet it takes two frames: Run to Idle because "run" is false, then
  // Idle to Jump.
  anim.setBool("jump", true);
  frames(1, 0.1f);
  EXPECT_EQ(anim.current()->name, "Idle") << "one transition per frame";
  frames(1, 0.1f);
  EXPECT_EQ(anim.current()->name, "Jump");
  anim.setBool("jump", false);
  // Four frames bring Jump to 0.4 s of its 0.5 s; the next one reaches the end and lets the
  // waiting exit through.
  frames(4, 0.1f);
  EXPECT_EQ(anim.current()->name, "Jump") << "exit waits for the end of the one-shot";
  frames(1, 0.1f);
  EXPECT_EQ(anim.current()->name, "Idle");
  // Idle appears three times because coming back to a state is announced like the first entry.
  EXPECT_EQ(entered,
            (std::vector<std::string>{"own:Idle/1.000000", "own:Run/0.500000", "own:Idle/1.000000",
                                      "own:Jump/0.500000", "own:Idle/1.000000"}));
}

TEST_F(Anim, StateTimeRunsOnGameTime) {
  std::string err;
  Animator& anim = world.create("V").add<Animator>();
  anim.controller = load("anim/player.json", err);
  anim.setEnabled(false);
  anim.setEnabled(true);
  anim.setBool("jump", true);
  frames(2, 0.1f);
  ASSERT_EQ(anim.current()->name, "Jump");
  anim.setBool("jump", false);
  world.time().setTimeScale(0);
  // Two seconds of real time, four times Jump's length, with its exit condition already met: only
  // the stopped game clock holds it.
  frames(20, 0.1f);
  EXPECT_EQ(anim.current()->name, "Jump") << "paused: the one-shot never ends";
  world.time().setTimeScale(1);
  frames(6, 0.1f);
  EXPECT_EQ(anim.current()->name, "Idle");
}

TEST_F(Anim, UnknownParameterIsReportedOnce) {
  std::string err;
  Animator& anim = world.create("V").add<Animator>();
  anim.controller = load("anim/player.json", err);
  anim.setBool("fly", true);
  anim.setBool("fly", true);
  // Reading an unknown parameter gives false, and even after this third use the log may hold just
  // one error.
  EXPECT_FALSE(anim.getBool("fly"));
  int errors = 0;
  // The quotes are part of the search, so only a message that quotes the parameter's name is
  // counted.
  for (auto& l : logged.lines())
    if (l.level == log::Level::Error && l.text.find("\"fly\"") != std::string::npos) ++errors;
  EXPECT_EQ(errors, 1);
  EXPECT_NE(logged.lines().back().text.find("/V"), std::string::npos) << "names the object";
}

TEST_F(Anim, AStateLengthRemovesASparkAndImagesShowFrames) {
  write("anim/spark.json",
        R"({"states": [{"name": "Burst", "length": 0.3, "loop": false,
                        "frames": ["sprites/a.svg", "sprites/b.svg"]}]})");
  std::string err;
  SceneObject& spark = world.create("Spark");
  // The animator feeds an Image here, where the other tests use a SpriteRenderer.
  auto& img = spark.add<Image>();
  spark.add<RemoveAfterState>();
  Animator& anim = spark.add<Animator>();
  anim.controller = load("anim/spark.json", err);
  ASSERT_TRUE(anim.controller) << err;
  anim.setEnabled(false);
  anim.setEnabled(true);
  // The handle turns empty when the object is destroyed, so the test can ask about the spark
  // without touching freed memory.
  Ref<SceneObject> handle(&spark);
  frames(1, 0.1f);  // announced: removal due 0.3 s later
  EXPECT_EQ(img.sprite, sprite("sprites/a.svg"));
  // Two frames over 0.3 s change at 0.15 s, so the second sprite is due by now while the removal
  // is not.
  frames(2, 0.1f);
  ASSERT_TRUE(handle);
  EXPECT_EQ(img.sprite, sprite("sprites/b.svg"));
  frames(2, 0.1f);
  EXPECT_FALSE(handle) << "removed once the state's length has passed";
}

TEST_F(Anim, ControllersLoadAsContentFields) {
  Animator& anim = world.create("V").add<Animator>();
  // The value is JSON text, hence the inner quotes. An empty result means success; otherwise it is
  // the error message.
  EXPECT_EQ(content::setField(world, anim, "controller", "\"anim/player.json\""), "");
  ASSERT_TRUE(anim.controller);
  EXPECT_EQ(anim.controller->states.front().name, "Idle");
  const std::string err = content::setField(world, anim, "controller", "\"anim/none.json\"");
  EXPECT_NE(err.find("anim/none.json"), std::string::npos) << err;
}

}  // namespace
