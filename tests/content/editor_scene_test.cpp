// The "Make" scene as a finger uses it: tools chosen and cells painted by taps and drags, undo
// and redo, a play-test and the way back, keeping a level, the menu's entry.
#include <gtest/gtest.h>

#include "content/content_world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/rect.h"
#include "game/making/level_editor.h"
#include "game/making/make_button.h"
#include "game/making/played_level.h"
#include "game/making/player_levels.h"
#include "game/play/current_level.h"
#include "game/play/game_master.h"

namespace {

using game::making::Cell;
using game::making::Tile;

struct EditorScene : ::testing::Test, ContentWorld {
  EditorScene() {
    eng::Input::of(world)->setScreenSize({1280, 720});
    EXPECT_TRUE(world.loadSceneNow("Make"));
    frames(3);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(1.0f / 60);
  }
  game::LevelEditor& editor() {
    return *world.findByPath("/EditorCanvas/Touch")->find<game::LevelEditor>();
  }
  const game::making::LevelPlan& plan() { return editor().editor().plan(); }
  void pointer(eng::PointerSample::Kind kind, eng::Vec2 at) {
    eng::Input::of(world)->addPointer({kind, 1, at});
    frames(1);
  }
  void tap(eng::Vec2 at) {
    pointer(eng::PointerSample::Down, at);
    pointer(eng::PointerSample::Up, at);
  }
  // A button of the scene by its path under the canvas, tapped at its centre.
  void tapButton(const std::string& path) {
    eng::SceneObject* o = world.findByPath("/EditorCanvas/" + path);
    ASSERT_NE(o, nullptr) << path;
    eng::Vec3 c[4];
    o->find<eng::UiRect>()->worldCorners(c);
    tap({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
  }
  eng::Vec2 screenOf(Cell cell) {
    const eng::Camera* cam = world.findByPath("/EditorCamera")->find<eng::Camera>();
    const eng::Vec3 at{(cell.col + 0.5f), (-950 + (cell.row + 0.5f) * 100) / 100, 0};
    return cam->worldToScreen(at, {1280, 720});
  }
};

TEST_F(EditorScene, PaintingByTouchIsUndoneAndRedoneAStrokeAtATime) {
  tapButton("ToolBar/Ground");
  pointer(eng::PointerSample::Down, screenOf({8, 7}));
  for (int c = 9; c <= 11; ++c) pointer(eng::PointerSample::Move, screenOf({c, 7}));
  pointer(eng::PointerSample::Up, screenOf({11, 7}));
  for (int c = 8; c <= 11; ++c) EXPECT_EQ(plan().at({c, 7}), Tile::Ground) << c;
  EXPECT_EQ(editor().cellAt(screenOf({10, 7})), (Cell{10, 7}));
  tapButton("ToolBar/Creature");
  tap(screenOf({10, 8}));
  EXPECT_EQ(plan().creatures.size(), 2u);
  tapButton("TopBar/Undo");
  EXPECT_EQ(plan().creatures.size(), 1u);
  tapButton("TopBar/Undo");
  EXPECT_EQ(plan().at({9, 7}), Tile::Empty);
  tapButton("TopBar/Redo");
  EXPECT_EQ(plan().at({9, 7}), Tile::Ground);
  // A tap on a button paints nothing under it.
  EXPECT_EQ(plan().at({9, 6}), Tile::Empty);
  EXPECT_TRUE(editor().marks().empty());
}

TEST_F(EditorScene, TheLiveCheckMarksAGapWithoutAKillZoneAndClearsWhenOneIsPainted) {
  game::making::PlanEditor& ed = editor().editor();
  ed.setTool(game::making::Tool::Erase);
  ed.press({12, 5});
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
  tapButton("PropBar/PlayHere");
  tap(screenOf({6, 8}));
  frames(30);
  ASSERT_EQ(world.activeSceneName(), "GamePlay");
  game::GameMaster* gm = game::levelController(world);
  ASSERT_TRUE(gm && gm->player);
  EXPECT_FLOAT_EQ(gm->player->localPosition().x, 650) << "the play-test starts at the tapped cell";
  gm->Menu();  // the pause window's way out
  frames(3);
  ASSERT_EQ(world.activeSceneName(), "Make");
  EXPECT_EQ(plan().at({12, 6}), Tile::Kill);
  EXPECT_EQ(plan().spawn, (Cell{3, 6})) << "the level's own spawn stays";
  EXPECT_TRUE(editor().editor().canUndo()) << "the history survives the play-test";
  EXPECT_FALSE(game::making::playedLevel(world));
}

TEST_F(EditorScene, KeptLevelsOpenAgainAndTheMenuLeadsHere) {
  tapButton("ToolBar/Prop");
  tap(screenOf({9, 6}));
  tapButton("PropBar/More");
  ASSERT_EQ(plan().props.size(), 1u);
  tapButton("TopBar/Save");
  const std::string name = plan().name;
  EXPECT_EQ(game::making::playerLevelNames(), std::vector<std::string>{name});
  tapButton("PropBar/New");
  EXPECT_NE(plan().name, name);
  EXPECT_TRUE(plan().props.empty());
  tapButton("PropBar/Open");  // the fresh level is kept as it is left, then the next one opens
  EXPECT_EQ(game::making::playerLevelNames().size(), 2u);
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

}  // namespace
