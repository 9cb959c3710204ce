// The "Make" scene as a finger uses it: tools chosen and cells painted by taps and drags, undo
// and redo, a play-test and the way back, keeping a level, the menu's entry.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "content/content_world.h"
#include "engine/input/input.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/prefs.h"
#include "engine/render/camera.h"
#include "engine/ui/rect.h"
#include "game/making/key_pad.h"
#include "game/making/level_editor.h"
#include "game/making/level_writer.h"
#include "game/making/make_button.h"
#include "game/making/played_level.h"
#include "game/making/player_levels.h"
#include "game/play/current_level.h"
#include "game/play/game_master.h"
#include "game/progress/level_records.h"
#include "game/progress/save_data.h"
#include "game/progress/save_file.h"

namespace {

using game::making::Cell;
using game::making::Tile;

// Drives the "Make" scene through a real frame loop. Taps and drags go in as pointer samples, the
// world steps, and the tests read the outcome from the editor's plan, its labels and the active
// scene. The screen size is set before the scene loads and must match the size screenOf projects
// with, or taps land on other cells. The load is checked with EXPECT because ASSERT returns from
// its function and can't be used in a constructor.
struct EditorScene : ::testing::Test, ContentWorld {
  EditorScene() {
    eng::Input::of(world)->setScreenSize({1280, 720});
    EXPECT_TRUE(world.loadSceneNow("Make"));
    frames(3);
  }
  // Steps the world at a fixed sixtieth of a second, so frames(30) is half a second of game time
  // however fast the test runs.
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(1.0f / 60);
  }
  // Looked up again on each call, so a test that leaves the scene and comes back reaches the
  // editor of the newly loaded scene. Don't keep the reference across a scene change.
  game::LevelEditor& editor() {
    return *world.findByPath("/EditorCanvas/Touch")->find<game::LevelEditor>();
  }
  // A reference to the live plan, which changes with each edit; a test that compares before and
  // after has to take a copy.
  const game::making::LevelPlan& plan() { return editor().editor().plan(); }
  // Each sample gets a frame of its own, so a press and its lift are seen in different frames. The
  // finger number tells simultaneous touches apart.
  void pointer(eng::PointerSample::Kind kind, eng::Vec2 at, int finger = 1) {
    eng::Input::of(world)->addPointer({kind, finger, at});
    frames(1);
  }
  // The camera's size: a smaller number is a closer view, so zooming in lowers it.
  float zoom() { return world.findByPath("/EditorCamera")->find<eng::Camera>()->size; }
  void tap(eng::Vec2 at) {
    pointer(eng::PointerSample::Down, at);
    pointer(eng::PointerSample::Up, at);
  }
  // A button of the scene by its path under the canvas, tapped at its centre.
  void tapButton(const std::string& path) {
    // A missing button fails the test's result but ends only this helper; the calling test runs
    // on.
    eng::SceneObject* o = world.findByPath("/EditorCanvas/" + path);
    ASSERT_NE(o, nullptr) << path;
    eng::Vec3 c[4];
    o->find<eng::UiRect>()->worldCorners(c);
    // Corners 0 and 2 are opposite ones, so their mean is the centre of the rectangle.
    tap({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
  }
  // The row of the kept levels' window that shows the level.
  std::string rowOf(const std::string& name) {
    const auto& names = editor().listedLevels();
    const auto at = std::find(names.begin(), names.end(), name) - names.begin();
    // The window shows five rows at a time, so the level at index 7 would sit in Row2. This names
    // the row only and turns no page; the list must be open and showing that level.
    return "Levels/Box/Rows/Row" + std::to_string(at % 5);
  }
  // The middle of a cell in screen pixels, as the camera stands now. A cell is one world unit
  // wide: cell {8, 7} has its centre at x 8.5 and y (-950 + 750) / 100 = -2. After a zoom or pan
  // an earlier result points at another cell, so ask again.
  eng::Vec2 screenOf(Cell cell) {
    const eng::Camera* cam = world.findByPath("/EditorCamera")->find<eng::Camera>();
    const eng::Vec3 at{(cell.col + 0.5f), (-950 + (cell.row + 0.5f) * 100) / 100, 0};
    return cam->worldToScreen(at, {1280, 720});
  }
};

TEST_F(EditorScene, PaintingByTouchIsUndoneAndRedoneAStrokeAtATime) {
  tapButton("ToolBar/Ground");
  pointer(eng::PointerSample::Down, screenOf({8, 7}));
  // The drag passes through each column while the finger stays down, so the four cells form a
  // single stroke.
  for (int c = 9; c <= 11; ++c) pointer(eng::PointerSample::Move, screenOf({c, 7}));
  pointer(eng::PointerSample::Up, screenOf({11, 7}));
  for (int c = 8; c <= 11; ++c) EXPECT_EQ(plan().at({c, 7}), Tile::Ground) << c;
  // cellAt has to be the inverse of screenOf, or the finger would paint beside itself.
  EXPECT_EQ(editor().cellAt(screenOf({10, 7})), (Cell{10, 7}));
  tapButton("ToolBar/Creature");
  tap(screenOf({10, 8}));
  // Two, because a new level already has one creature.
  EXPECT_EQ(plan().creatures.size(), 2u);
  tapButton("TopBar/Undo");
  EXPECT_EQ(plan().creatures.size(), 1u);
  // The first undo took the creature, this one takes the whole ground stroke, all four cells at
  // once.
  tapButton("TopBar/Undo");
  EXPECT_EQ(plan().at({9, 7}), Tile::Empty);
  tapButton("TopBar/Redo");
  EXPECT_EQ(plan().at({9, 7}), Tile::Ground);
  // A tap on a button paints nothing under it.
  EXPECT_EQ(plan().at({9, 6}), Tile::Empty);
  EXPECT_TRUE(editor().marks().empty());
}

TEST_F(EditorScene, TheLiveCheckMarksAGapWithoutAKillZoneAndClearsWhenOneIsPainted) {
  // Works on the plan's editor directly instead of through touches; the frame run after each
  // stroke lets the scene bring its marks and status line up to date.
  game::making::PlanEditor& ed = editor().editor();
  ed.setTool(game::making::Tool::Erase);
  ed.press({12, 5});
  // Together with the press at row 5 this clears column 12 down to row 0, leaving nothing to land
  // on there. The whole gap gives one mark, at its lowest cell.
  for (int r = 4; r >= 0; --r) ed.drag({12, r});
  ed.release();
  frames(1);
  ASSERT_EQ(editor().marks().size(), 1u);
  EXPECT_EQ(editor().marks()[0].at, (Cell{12, 0}));
  const auto* status = world.findByPath("/EditorCanvas/Status")->find<eng::Text>();
  EXPECT_EQ(status->text, "To fix: a fall here leaves the level without a hit: add a kill zone");
  ed.setTool(game::making::Tool::Kill);
  ed.press({12, 0});
  ed.release();
  frames(1);
  EXPECT_TRUE(editor().marks().empty());
  EXPECT_EQ(status->text, "The level passes the check");
}

TEST_F(EditorScene, APlayTestStartsWhereTappedAndComesBackToTheSameLevel) {
  tapButton("ToolBar/Kill");
  tap(screenOf({12, 6}));
  // This button makes the next tap on the grid choose the starting cell instead of painting with
  // the Kill tool.
  tapButton("PropBar/PlayHere");
  tap(screenOf({6, 8}));
  frames(30);
  ASSERT_EQ(world.activeSceneName(), "GamePlay");
  game::GameMaster* gm = game::levelController(world);
  ASSERT_TRUE(gm && gm->player);
  // Level units are 100 to a cell, so column 6 has its centre at (6 + 0.5) * 100 = 650.
  EXPECT_FLOAT_EQ(gm->player->localPosition().x, 650) << "the play-test starts at the tapped cell";
  gm->Menu();  // the pause window's way out
  frames(3);
  ASSERT_EQ(world.activeSceneName(), "Make");
  EXPECT_EQ(plan().at({12, 6}), Tile::Kill);
  EXPECT_EQ(plan().spawn, (Cell{3, 6})) << "the level's own spawn stays";
  EXPECT_TRUE(editor().editor().canUndo()) << "the history survives the play-test";
  // The played level must be cleared on the way back, or the world would still count as being in a
  // play-test.
  EXPECT_FALSE(game::making::playedLevel(world));
}

TEST_F(EditorScene, KeptLevelsOpenAgainAndTheMenuLeadsHere) {
  tapButton("ToolBar/Prop");
  tap(screenOf({9, 6}));
  tapButton("PropBar/More");
  ASSERT_EQ(plan().props.size(), 1u);
  tapButton("TopBar/Save");
  // A copy, since the plan's own name changes as soon as New is tapped.
  const std::string name = plan().name;
  EXPECT_EQ(game::making::playerLevelNames(world), std::vector<std::string>{name});
  tapButton("PropBar/New");
  EXPECT_NE(plan().name, name);
  EXPECT_TRUE(plan().props.empty());
  tapButton("PropBar/Open");  // the fresh level is kept as it is left, and the list has both
  EXPECT_EQ(game::making::playerLevelNames(world).size(), 2u);
  ASSERT_EQ(editor().listedLevels().size(), 2u);
  tapButton(rowOf(name));
  tapButton("Levels/Box/OpenLevel");
  EXPECT_FALSE(world.findByPath("/EditorCanvas/Levels")->activeSelf());
  EXPECT_EQ(plan().name, name);
  EXPECT_EQ(plan().props.size(), 1u);
  tapButton("TopBar/Back");
  frames(3);
  ASSERT_EQ(world.activeSceneName(), "Menu");
  // The menu's entry (the layout check taps it on every screen size).
  world.findByPath("/MainMenuCanvas/MakeButton")->find<game::MakeButton>()->Make();
  frames(3);
  EXPECT_EQ(world.activeSceneName(), "Make");
}

TEST_F(EditorScene, KeptLevelsAreRenamedAndDeletedWithTheirRecordsAndNothingElse) {
  using namespace game::making;
  // Player levels' records and listed levels' records share these preferences under different
  // keys. One of each is set below, to show that renaming and deleting touch only the first kind.
  auto& prefs = eng::platform::Prefs::of(world);
  std::string why;
  LevelPlan other = newPlan("Other", 1);
  ASSERT_TRUE(savePlayerLevel(world, other, why)) << why;
  tapButton("ToolBar/Creature");
  tap(screenOf({12, 6}));
  tapButton("TopBar/Save");
  const std::string first = plan().name;
  prefs.setInt(playerLevelRecordKey(plan()), 2);
  prefs.setInt(game::levelRecordKey(0), 3);
  const std::string saveFile = game::saveFilePath(eng::platform::Folders::of(world).data());
  auto bytesOf = [this](const std::string& path) {
    // The save file's writer thread may still be writing a record of a new length.
    if (game::SaveData* data = game::SaveData::of(world)) data->flush();
    std::ifstream in(path, std::ios::binary);
    // A file that can't be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string saved = bytesOf(saveFile);

  tapButton("PropBar/Open");
  tapButton(rowOf(first));
  tapButton("Levels/Box/Rename");
  game::KeyPad& pad =
      *world.findByPath("/EditorCanvas/Levels/Box/Renaming/Pad")->find<game::KeyPad>();
  EXPECT_EQ(pad.typed(), first);
  struct Key {
    eng::Vec2 at;
    const char* key;
  };
  // keyAt takes positions as fractions of the pad, with y growing upward: {0.05, 0.95} is the top
  // left key. A point outside, such as x = 1.2, gives an empty key.
  for (const Key& k :
       {Key{{0.05f, 0.95f}, "1"}, Key{{0.95f, 0.75f}, "P"}, Key{{0.95f, 0.35f}, "delete"},
        Key{{0.1f, 0.1f}, "shift"}, Key{{0.9f, 0.1f}, "space"}, Key{{1.2f, 0.5f}, ""}})
    EXPECT_EQ(pad.keyAt(k.at), k.key) << k.at.x << ", " << k.at.y;
  // The pad opens with the current name typed in, so it takes one delete per character to empty
  // it.
  for (std::size_t i = 0; i < first.size(); ++i) pad.press("delete");
  pad.press("shift");
  for (const char* key : {"o", "t", "h", "e", "r"}) pad.press(key);
  tapButton("Levels/Box/Renaming/Done");
  EXPECT_NE(editor().levelsStatus->text.find("a level named Other is kept already"),
            std::string::npos)
      << editor().levelsStatus->text << ": names differ in case, files may not";
  // The refused name is still on the pad; its five letters have to go before another is typed.
  for (int i = 0; i < 5; ++i) pad.press("delete");
  // A finger on the pad's first key, the digit 1.
  eng::Vec3 c[4];
  pad.object().find<eng::UiRect>()->worldCorners(c);
  // Corner 1 is the top left, so this point is 5 % in from the left and 10 % down from the top.
  // The digit comes from a real touch, the rest of the name from direct presses.
  tap({c[1].x + (c[2].x - c[1].x) * 0.05f, c[1].y - (c[1].y - c[0].y) * 0.1f});
  for (const char* key : {"space", "shift", "T", "o", "p"}) pad.press(key);
  EXPECT_EQ(pad.typed(), "1 Top");
  tapButton("Levels/Box/Renaming/Done");
  EXPECT_EQ(plan().name, "1 Top");
  // The rename is written at once, so nothing is left to save.
  EXPECT_FALSE(editor().editor().dirty());
  EXPECT_EQ(playerLevelNames(world), (std::vector<std::string>{"1 Top", "Other"}));
  EXPECT_EQ(plan().creatures.size(), 2u);
  // The key is built from the renamed plan, so finding the 2 here means the record was moved to
  // the new key.
  EXPECT_EQ(prefs.getInt(playerLevelRecordKey(plan())), 2) << "the record follows the level";
  // The step undone is the creature painted earlier; the rename is no step of the history.
  ASSERT_TRUE(editor().editor().undo());
  EXPECT_EQ(plan().name, "1 Top") << "undo never brings the old name back";

  // Delete asks first; keeping it changes nothing.
  tapButton(rowOf("Other"));
  tapButton("Levels/Box/Delete");
  EXPECT_TRUE(world.findByPath("/EditorCanvas/Levels/Box/Confirm")->activeSelf());
  tapButton("Levels/Box/Confirm/No");
  EXPECT_EQ(playerLevelNames(world).size(), 2u);
  // No row is tapped again: the choice of "Other" outlasts the answer No.
  tapButton("Levels/Box/Delete");
  tapButton("Levels/Box/Confirm/Yes");
  EXPECT_EQ(playerLevelNames(world), std::vector<std::string>{"1 Top"});
  // Deleting the open level moves the editor to the one left.
  tapButton(rowOf("1 Top"));
  tapButton("Levels/Box/Delete");
  tapButton("Levels/Box/Confirm/Yes");
  EXPECT_TRUE(playerLevelNames(world).empty());
  // With no kept level left, the editor starts a new one under the first default name.
  EXPECT_EQ(plan().name, "Level 1");
  EXPECT_EQ(prefs.getInt(game::levelRecordKey(0)), 3) << "a listed level's stars stay";
  for (int level = 1; level < 30; ++level) EXPECT_FALSE(prefs.has(game::levelRecordKey(level)));
  EXPECT_EQ(bytesOf(saveFile), saved) << "the save file is not the editor's to write";
}

TEST_F(EditorScene, TheKeyPadShowsEachKeyUnderAFingerPressedUntilItLifts) {
  tapButton("TopBar/Save");
  tapButton("PropBar/Open");
  tapButton(rowOf(plan().name));
  tapButton("Levels/Box/Rename");
  eng::SceneObject& padObject = *world.findByPath("/EditorCanvas/Levels/Box/Renaming/Pad");
  game::KeyPad& pad = *padObject.find<game::KeyPad>();
  eng::Vec3 c[4];
  pad.object().find<eng::UiRect>()->worldCorners(c);
  // Turns a position in fractions of the pad, y upward from its bottom edge, into screen pixels.
  auto at = [&](eng::Vec2 unit) {
    return eng::Vec2{c[1].x + (c[2].x - c[1].x) * unit.x, c[0].y + (c[1].y - c[0].y) * unit.y};
  };
  // The key faces are the pad's children in the order of the keys: "1" first.
  const eng::Image& one = *padObject.child(0)->find<eng::Image>();
  // A copy of the resting colour, while the image above is a reference and shows each change.
  const eng::Color normal = one.color;
  const std::size_t typed = pad.typed().size();

  pointer(eng::PointerSample::Down, at({0.05f, 0.95f}), 1);
  pointer(eng::PointerSample::Down, at({0.95f, 0.75f}), 2);
  EXPECT_TRUE(pad.held("1"));
  EXPECT_TRUE(pad.held("P"));
  EXPECT_FALSE(pad.held("Q"));
  EXPECT_NE(one.color, normal) << "a held key looks pressed";
  EXPECT_EQ(pad.typed().size(), typed + 2) << "a key types as it is pressed";
  pointer(eng::PointerSample::Up, at({0.05f, 0.95f}), 1);
  EXPECT_FALSE(pad.held("1"));
  EXPECT_EQ(one.color, normal);
  EXPECT_TRUE(pad.held("P")) << "lifting one finger leaves the other's key pressed";

  // Closed with a finger still on a key, the pad opens again with no key held.
  tapButton("Levels/Box/Renaming/Cancel");
  tapButton("Levels/Box/Rename");
  EXPECT_FALSE(pad.held("P"));
  pointer(eng::PointerSample::Up, at({0.95f, 0.75f}), 2);
  EXPECT_FALSE(pad.held("P"));
}

TEST_F(EditorScene, TheLevelIsResizedFromItsWindowAndUndoBringsBackWhatWent) {
  tapButton("ToolBar/Creature");
  tap(screenOf({38, 6}));
  const game::making::LevelPlan before = plan();
  tapButton("PropBar/Open");
  tapButton("Levels/Box/Wider");
  EXPECT_EQ(plan().columns, 45);
  // The end wall, which bounds the play, follows the width.
  float wallAt = 0;
  const nlohmann::json level = game::making::writeLevel(plan());
  for (const nlohmann::json& o : level["template"]["children"])
    if (o.value("name", "") == "WallRight") wallAt = o["position"][0].get<float>();
  // The wall's centre lies half a cell past the last column: 45 * 100 + 50 = 4550.
  EXPECT_EQ(wallAt, 4550);
  tapButton("Levels/Box/Taller");
  EXPECT_EQ(plan().rows, 18);
  for (int i = 0; i < 2; ++i) tapButton("Levels/Box/Narrower");
  // Two steps of 5 take 45 columns to 35, numbered 0 to 34. The creature at column 38 falls
  // outside, and the portal is held to the last column, 34.
  EXPECT_EQ(plan().columns, 35);
  EXPECT_EQ(plan().creatures.size(), 1u) << "the Wobblet past the new edge went";
  EXPECT_EQ(plan().portal.col, 34) << "the portal moves in";
  EXPECT_EQ(editor().sizeLabel->text, plan().name + ": 35 x 18");
  tapButton("Levels/Box/Close");
  // One undo for each resize: wider, taller and narrower twice. The creature's own step stays, as
  // the copy was taken after it was painted.
  for (int i = 0; i < 4; ++i) tapButton("TopBar/Undo");
  EXPECT_EQ(plan(), before);
  tapButton("PropBar/Open");
  // More taps than needed, to show that the height stops at its minimum.
  for (int i = 0; i < 10; ++i) tapButton("Levels/Box/Lower");
  EXPECT_EQ(plan().rows, game::making::kMinRows);
}

TEST_F(EditorScene, TwoFingersZoomAndPanTheGridWithinItsLimitsAndPaintNothing) {
  using K = eng::PointerSample;
  tapButton("ToolBar/Ground");
  const game::making::LevelPlan before = plan();
  // Fixed screen points, taken before any zoom; the cells under them change as the view moves.
  const eng::Vec2 a = screenOf({10, 9}), b = screenOf({14, 9});
  pointer(K::Down, a, 1);
  EXPECT_EQ(plan().at({10, 9}), Tile::Ground) << "one finger paints";
  pointer(K::Down, b, 2);
  EXPECT_EQ(plan(), before) << "a second finger takes the first one's stroke back";
  const float start = zoom();
  // Spread apart twice as far: the view zooms in twice, the cell under the still finger stays.
  pointer(K::Move, a + (b - a) * 2, 2);
  EXPECT_NEAR(zoom(), start / 2, 0.01f);
  EXPECT_EQ(editor().cellAt(a), (Cell{10, 9}));
  // Ten times the first spread asks for a tenth of the starting size, which is cut off at the
  // closest view; the 0.05 below runs into the other limit.
  pointer(K::Move, a + (b - a) * 10, 2);
  EXPECT_FLOAT_EQ(zoom(), game::LevelEditor::kMinZoom);
  pointer(K::Move, a + (b - a) * 0.05f, 2);
  EXPECT_FLOAT_EQ(zoom(), game::LevelEditor::kMaxZoom);
  // Both fingers dragged together pan the view.
  const Cell under = editor().cellAt({640, 360});
  pointer(K::Move, a + eng::Vec2{-300, 0}, 1);
  EXPECT_GT(editor().cellAt({640, 360}).col, under.col);
  pointer(K::Up, a, 1);
  pointer(K::Move, b, 2);  // the finger left does not paint
  pointer(K::Up, b, 2);
  EXPECT_EQ(plan(), before);
  // The stroke taken back leaves no step in the history either.
  EXPECT_FALSE(editor().editor().canUndo());
  tap(screenOf({12, 9}));
  EXPECT_EQ(plan().at({12, 9}), Tile::Ground) << "after the pinch one finger paints again";

  // The mouse wheel zooms about the mouse: turned toward the player, out.
  const float wheelStart = zoom();
  const eng::Vec2 mouse = screenOf({20, 10});
  eng::Input::of(world)->addWheel(-2, mouse);
  frames(1);
  // Each notch outward divides by 0.85, so two make the size about 1.38 times larger.
  EXPECT_NEAR(zoom(), wheelStart / 0.85f / 0.85f, 0.01f);
  EXPECT_EQ(editor().cellAt(mouse), (Cell{20, 10}));
}

}  // namespace
