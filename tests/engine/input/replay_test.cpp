/*
 * Checks the replay text format from both ends: writing and parsing a Replay, recording live input
 * into one, feeding it back, and comparing its expectations with a JSON summary. The parser fills
 * a Replay and an error string, and an optional table of number fields lets a program add its own
 * header entries. Header entries come before the first frame, and frame numbers must rise. A
 * recording taken from one World is sent through the text and played into a second World, which
 * must then see the same input.
 */
#include "engine/input/replay.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/world.h"

namespace {

using eng::PointerSample;
using eng::Replay;
using eng::ReplayFrame;
using eng::Vec2;

// Entries a program adds to the header, as the play scene adds "level N".
constexpr eng::ReplayNumberField kFields[] = {{"level", 0, 1000000}, {"lap", -5, 5}};

// Builds a replay that fills the header and the frame entries with values that are hard to keep
// through text: the largest 64-bit seed, a leap day, a negative number at its lower bound, and
// floats such as 1/60 that have no exact short decimal form.
Replay sample() {
  Replay r;
  r.seed = 18446744073709551615ull;  // the largest seed survives the text
  r.scene = "GamePlay";
  r.numbers = {{"lap", -5}, {"level", 7}};
  r.date = "20240229";
  r.ads = "close-early";
  r.dt = 1.0f / 60;
  r.screen = {720, 1280};
  r.frames = 90;
  r.expectations = {{"score", ">=", "300"}, {"scene", "==", "\"Menu\""}};
  ReplayFrame a;
  a.frame = 3;
  // This key name contains a space, so the round trip also shows that a name is not cut at its
  // first word.
  a.keys = {{"space", true}, {"left shift", true}};
  a.pointers = {{PointerSample::Down, 1, {123.456f, 0.1f}}, {PointerSample::Move, 1, {124, 2}}};
  ReplayFrame b;
  // Frames are sparse: nothing is stored for 4 to 39, and the gap must survive as it is.
  b.frame = 40;
  b.dt = 0.0171234f;
  b.screen = Vec2{1280, 720};
  b.axis = Vec2{-0.70710677f, 1};
  b.keys = {{"space", false}};
  b.pointers = {{PointerSample::Up, 1, {130, 2}}};
  r.input = {a, b};
  return r;
}

// Compares two replays with exact equality, floats included, because a tolerance would hide digits
// lost in the text. The ASSERT size checks guard the indexing below them; when one fails it leaves
// this helper, but the calling test goes on.
void expectSame(const Replay& a, const Replay& b) {
  EXPECT_EQ(a.seed, b.seed);
  EXPECT_EQ(a.scene, b.scene);
  EXPECT_EQ(a.numbers, b.numbers);
  EXPECT_EQ(a.date, b.date);
  EXPECT_EQ(a.ads, b.ads);
  EXPECT_EQ(a.dt, b.dt);
  EXPECT_EQ(a.screen, b.screen);
  EXPECT_EQ(a.frames, b.frames);
  EXPECT_EQ(a.expectations, b.expectations);
  ASSERT_EQ(a.input.size(), b.input.size());
  for (std::size_t i = 0; i < a.input.size(); ++i) {
    const ReplayFrame &x = a.input[i], &y = b.input[i];
    EXPECT_EQ(x.frame, y.frame);
    EXPECT_EQ(x.dt, y.dt);
    EXPECT_EQ(x.screen, y.screen);
    EXPECT_EQ(x.axis, y.axis);
    EXPECT_EQ(x.keys, y.keys);
    ASSERT_EQ(x.pointers.size(), y.pointers.size());
    for (std::size_t k = 0; k < x.pointers.size(); ++k) {
      EXPECT_EQ(x.pointers[k].kind, y.pointers[k].kind);
      EXPECT_EQ(x.pointers[k].id, y.pointers[k].id);
      EXPECT_EQ(x.pointers[k].position, y.pointers[k].position);  // exact floats
    }
  }
}

TEST(Replay, TextRoundTripKeepsEveryValueExactly) {
  const Replay r = sample();
  const std::string text = eng::formatReplay(r);
  Replay back;
  std::string error;
  ASSERT_TRUE(eng::parseReplay(text, back, error, kFields)) << error << "\n" << text;
  expectSame(r, back);
  // Formatting the parsed copy must give the same text again, so saving a loaded replay does not
  // change it.
  EXPECT_EQ(eng::formatReplay(back), text);
}

TEST(Replay, HandWrittenFileWithCommentsAndDefaults) {
  // The same r and error go through three parses. The first two fail on purpose, and the last must
  // show values from its own text and defaults alone.
  Replay r;
  std::string error;
  ASSERT_TRUE(eng::parseReplay("tumbix-replay 1\r\n"
                               "# jump once\n"
                               "\n"
                               "frame 5\n"
                               "  key down space\n"
                               "frame 6\n"
                               "key up space\n"
                               "expect_nothing_else_here_is_not_allowed 1\n",
                               r, error) == false);
  EXPECT_EQ(error, "line 8: unknown entry \"expect_nothing_else_here_is_not_allowed\"");

  ASSERT_TRUE(eng::parseReplay("tumbix-replay 1\n# jump once\nframe 5\n  key down space\n"
                               "frame 6\nkey up space\nexpect scene == Menu\n",
                               r, error) == false);
  EXPECT_EQ(error, "line 7: \"expect\" belongs before the first frame");

  ASSERT_TRUE(eng::parseReplay("tumbix-replay 1\nexpect scene == Menu\nframe 5\nkey down space\n",
                               r, error))
      << error;
  // The text gives no seed, so this is the default, as is the scene below it.
  EXPECT_EQ(r.seed, 1u);
  EXPECT_EQ(r.scene, "Menu");
  EXPECT_FALSE(r.number("level"));
  // The second text went on to frame 6, so 5 also shows that nothing of the failed parses is left
  // in r.
  EXPECT_EQ(r.frames, 5);                          // up to the last frame with input
  EXPECT_EQ(r.expectations[0].value, "\"Menu\"");  // a bare word is text
}

TEST(Replay, BadFilesSayWhatAndWhere) {
  struct Case {
    const char* text;
    const char* error;
  };
  // An empty error means that the text must parse. Some rows differ by a single byte: one \r
  // before the newline is accepted as part of the line ending, while a second one counts as a
  // control character. The bytes ed a0 80 would encode a surrogate, which UTF-8 forbids, whereas
  // c3 a9 is a valid two-byte character. A program number outside its range gives the same message
  // whichever bound it breaks, so level -1 and level 1000001 share one text.
  const Case cases[] = {
      {"", "empty file: a replay starts with \"tumbix-replay 1\""},
      {"tumbix-replay 2\n",
       "line 1: not a replay file (the first line must be \"tumbix-replay 1\")"},
      {"tumbix-replay 1\nseed -4\n", "line 2: seed must be a whole number >= 0"},
      {"tumbix-replay 1\nseed 1\nseed 2\n", "line 3: \"seed\" given twice"},
      {"tumbix-replay 1\ndate 20230229\n", "line 2: date must be a real date as yyyyMMdd"},
      {"tumbix-replay 1\ndt 0\n", "line 2: dt must be seconds above 0"},
      {"tumbix-replay 1\nads maybe\nframes 3\n",
       "line 2: ads must be ok, fail-load, fail-show or close-early"},
      {"tumbix-replay 1\nframe 2\nads ok\n", "line 3: \"ads\" belongs before the first frame"},
      {"tumbix-replay 1\nframes 0\n", "line 2: frames must be at least 1"},
      {"tumbix-replay 1\nframes 3\n", ""},
      {"tumbix-replay 1\n", "no frames: give \"frames N\""},
      {"tumbix-replay 1\nkey down space\n", "line 2: \"key\" belongs to a frame"},
      {"tumbix-replay 1\nframe 4\nframe 4\n", "line 3: frame 4 is not after frame 4"},
      {"tumbix-replay 1\nframe 1\nkey sideways space\n",
       "line 3: expected \"key down NAME\" or \"key up NAME\""},
      {"tumbix-replay 1\nframe 1\npointer down 0 12\n",
       "line 3: expected \"pointer down|move|up ID X Y\""},
      {"tumbix-replay 1\nframe 1\npointer down 0 12 nan\n",
       "line 3: pointer position must be two numbers"},
      {"tumbix-replay 1\nframe 1\naxis 2 0\n", "line 3: axis values lie in -1..1"},
      {"tumbix-replay 1\nframes 3\nframe 4\n", "line 3: frame 4 lies beyond \"frames 3\""},
      {"tumbix-replay 1\nscreen 1e30 720\n", "line 2: screen size must be 1 to 16384 pixels"},
      {"tumbix-replay 1\nframes 3\nexpect scene == \xf6\n", "line 3: not UTF-8 text"},
      {"tumbix-replay 1\nscene \xed\xa0\x80\n", "line 2: not UTF-8 text"},
      {"tumbix-replay 1\nframes 3\nscene Caf\xc3\xa9\n", ""},
      {"tumbix-replay 1\nframe 1\nkey up\v\n", "line 3: a control character"},
      {"tumbix-replay 1\nframes 3\nexpect score == 5\r\r\n", "line 3: a control character"},
      {"tumbix-replay 1\r\nframes 3\r\n", ""},
      {"tumbix-replay 1\nframe 1\nscreen 800 16385\n",
       "line 3: screen size must be 1 to 16384 pixels"},
      {"tumbix-replay 1\nexpect score ~ 3\n",
       "line 2: expected \"expect KEY OP VALUE\" with OP one of == != < <= > >="},
      {"tumbix-replay 1\naxis 1\n", "line 2: \"axis\" belongs to a frame"},
      {"tumbix-replay 1\nscene\n", "line 2: expected \"scene NAME\""},
      {"tumbix-replay 1\nframes 3\njump\n", "line 3: unknown entry \"jump\""},
      {"tumbix-replay 1\ndt 0.5\nframe 1\ndt 0.5\nframe 2\ndt 0.25\nscreen 10 10\n", ""},
      // The program's own entries are checked as strictly as the engine's.
      {"tumbix-replay 1\nlevel 3\nlap -5\nframes 3\n", ""},
      {"tumbix-replay 1\nlevel -1\n", "line 2: level must be a whole number >= 0"},
      {"tumbix-replay 1\nlevel 1000001\n", "line 2: level must be a whole number >= 0"},
      {"tumbix-replay 1\nlap 6\n", "line 2: lap must be a whole number >= -5"},
      {"tumbix-replay 1\nlevel three\n", "line 2: level must be a whole number >= 0"},
      {"tumbix-replay 1\nlevel\n", "line 2: expected \"level N\""},
      {"tumbix-replay 1\nlevel 2\nlevel 2\n", "line 3: \"level\" given twice"},
      {"tumbix-replay 1\nframe 1\nlevel 2\n", "line 3: \"level\" belongs before the first frame"},
  };
  for (const Case& c : cases) {
    Replay r;
    std::string error;
    const bool ok = eng::parseReplay(c.text, r, error, kFields);
    // The result and the message must agree: success leaves the error empty, and a failure fills
    // it.
    EXPECT_EQ(ok, *c.error == '\0') << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
  {
    // An entry the program did not add is unknown to the engine.
    Replay r;
    std::string error;
    // The same entry parses in the table above, where kFields is passed; here the call leaves out
    // the field table.
    EXPECT_FALSE(eng::parseReplay("tumbix-replay 1\nlevel 3\nframes 3\n", r, error));
    EXPECT_EQ(error, "line 2: unknown entry \"level\"");
  }
  Replay r;
  std::string error;
  EXPECT_FALSE(eng::loadReplay("/nonexistent/x.replay", r, error));
  // A file that cannot be read has no line to point at, so the path stands in front of the
  // message.
  EXPECT_EQ(error, "/nonexistent/x.replay: cannot read the file");
}

TEST(Replay, RecordedInputFeedsBackTheSameFrames) {
  // Record three frames of fed input, then play the recording into a fresh Input.
  eng::World rec;
  eng::Input& live = eng::Input::install(rec);
  Replay header;
  // The header's dt equals that of the first two fed frames, so only the third frame, at 0.05,
  // departs from it.
  header.dt = 0.02f;
  header.screen = live.screenSize();
  eng::ReplayRecorder recorder(header);
  struct Fed {
    std::vector<eng::KeyEvent> keys;
    std::vector<PointerSample> pointers;
    Vec2 axis;
    float dt;
  };
  // The second frame has no keys or pointers, keeps the axis of the first and uses the header's
  // dt. That leaves nothing new to write for it.
  const std::vector<Fed> fed = {
      {{{"right", true}}, {{PointerSample::Down, 0, {5, 6}}}, {1, 0}, 0.02f},
      {{}, {}, {1, 0}, 0.02f},
      {{{"right", false}, {"space", true}}, {{PointerSample::Up, 0, {7, 8}}}, {0, 0}, 0.05f},
  };
  std::vector<std::vector<eng::KeyEvent>> seenKeys;
  for (std::size_t i = 0; i < fed.size(); ++i) {
    for (auto& k : fed[i].keys) k.down ? live.pressKey(k.key) : live.releaseKey(k.key);
    for (auto& p : fed[i].pointers) live.addPointer(p);
    live.setAxis(fed[i].axis);
    // Capture comes after the feeding and before the frame runs, because running the frame empties
    // the queue of pending keys. Frame numbers start at 1, hence i + 1.
    recorder.capture(static_cast<long long>(i + 1), live, fed[i].dt);
    rec.frame(fed[i].dt);
    // Kept as what the live world really saw, to be compared with the playback below.
    seenKeys.push_back(live.keyEvents());
  }
  Replay r;
  std::string error;
  // The recording goes through its text form instead of being played directly, so a value lost by
  // the writer or the parser would show up in the playback.
  ASSERT_TRUE(eng::parseReplay(eng::formatReplay(recorder.replay()), r, error)) << error;
  EXPECT_EQ(r.frames, 3);
  EXPECT_EQ(r.input.size(), 2u);  // the quiet frame is not written

  eng::World play;
  eng::Input& in = eng::Input::install(play);
  for (long long f = 1; f <= r.frames; ++f) {
    // feed hands the input of frame f to the Input and returns the dt to run it with, so it must
    // come before play.frame. Frame 2 has no entry of its own: it must still yield 0.02 from the
    // header and leave the axis at {1, 0} from frame 1.
    const float dt = r.feed(f, in);
    play.frame(dt);
    const Fed& want = fed[static_cast<std::size_t>(f - 1)];
    EXPECT_EQ(dt, want.dt);
    EXPECT_EQ(in.keyEvents(), seenKeys[static_cast<std::size_t>(f - 1)]);
    EXPECT_EQ(in.moveAxis(), want.axis);
    ASSERT_EQ(in.pointers().size(), want.pointers.size());
    for (std::size_t k = 0; k < want.pointers.size(); ++k)
      EXPECT_EQ(in.pointers()[k].position, want.pointers[k].position);
  }
  // "space" went down in the last frame and was never released, so it must still be held at the
  // end.
  EXPECT_TRUE(in.keyHeld("space"));
}

TEST(Replay, ExpectationsCompareNumbersAndText) {
  const nlohmann::json summary{{"score", 300}, {"scene", "Menu"}, {"stars", 2.5}};
  // Values are kept as JSON text, so a string carries its own quotes while a number has none. The
  // score of 300 sits right on the edge: it passes >= 300 and < 301.
  const std::vector<eng::ReplayExpectation> pass = {{"score", ">=", "300"},
                                                    {"score", "<", "301"},
                                                    {"scene", "==", "\"Menu\""},
                                                    {"stars", ">", "2"},
                                                    {"stars", "!=", "3"}};
  EXPECT_TRUE(eng::checkExpectations(pass, summary).empty());
  // Three different ways to fail: 300 is not above 300, the summary lacks the key, and an ordering
  // operator meets text. The messages come back in the order of the expectations.
  const auto fails = eng::checkExpectations(
      {{"score", ">", "300"}, {"diamonds", "==", "1"}, {"scene", "<", "\"Z\""}}, summary);
  ASSERT_EQ(fails.size(), 3u);
  EXPECT_EQ(fails[0], "score > 300: got 300");
  EXPECT_EQ(fails[1], "diamonds == 1: the summary has no \"diamonds\"");
  EXPECT_EQ(fails[2], "scene < \"Z\": < compares numbers, got \"Menu\"");
}

}  // namespace
