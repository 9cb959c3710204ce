// The editor's tools, strokes and undo: what a finger does to a level plan.
#include <gtest/gtest.h>

#include <string_view>

#include "game/making/plan_editor.h"
#include "game/making/prop_kinds.h"

namespace {

using namespace game::making;

// A new level's ground fills rows 0 to 5, so the tests draw and place things in row 6, the lowest
// free one.
PlanEditor fresh() { return PlanEditor(newPlan("Edit", 0)); }

TEST(PlanEditor, AStrokeIsOneUndoStepAndRedoBringsItBack) {
  PlanEditor ed = fresh();
  // A copy, not a reference: the plan inside the editor changes with each stroke, and the undo
  // checks need the untouched one.
  const LevelPlan start = ed.plan();
  ed.setTool(Tool::Ground);
  ed.press({10, 6});
  for (int c = 11; c < 15; ++c) ed.drag({c, 6});
  ed.drag({14, 6});  // the same cell again changes nothing
  ed.release();
  for (int c = 10; c < 15; ++c) EXPECT_EQ(ed.plan().at({c, 6}), Tile::Ground);
  ed.setTool(Tool::Erase);
  ed.press({12, 6});
  ed.release();
  EXPECT_EQ(ed.plan().at({12, 6}), Tile::Empty);
  ASSERT_TRUE(ed.undo());
  EXPECT_EQ(ed.plan().at({12, 6}), Tile::Ground);
  // The first undo took back only the erased cell; this one takes back the whole first stroke,
  // cells 10 to 14 together.
  ASSERT_TRUE(ed.undo());
  EXPECT_EQ(ed.plan(), start);
  EXPECT_FALSE(ed.undo());
  ASSERT_TRUE(ed.redo());
  EXPECT_EQ(ed.plan().at({14, 6}), Tile::Ground);
  // A new edit after an undo drops what could have been redone.
  ed.setTool(Tool::Kill);
  // After two undos and one redo the erase stroke is still waiting to be redone. This press must
  // drop it, or the canRedo check would fail.
  ed.press({0, 0});
  ed.release();
  EXPECT_FALSE(ed.canRedo());
  // A press that changes nothing is no step.
  ed.press({0, 0});
  ed.release();
  // If the repeated press had counted as a step, this undo would use it up and the cell would
  // still read Kill.
  ASSERT_TRUE(ed.undo());
  EXPECT_EQ(ed.plan().at({0, 0}), Tile::Ground);
}

TEST(PlanEditor, ThingsKeepTheirCellsAndTheLevelKeepsWhatItNeeds) {
  PlanEditor ed = fresh();
  const Cell spawn = ed.plan().spawn, portal = ed.plan().portal;
  ed.setTool(Tool::Ground);
  ed.press(spawn);  // ground never buries the spawn, the portal or a creature
  ed.drag(portal);
  ed.drag(ed.plan().creatures[0]);
  ed.release();
  EXPECT_EQ(planProblem(ed.plan()), "");
  // All three cells were refused, so the stroke changed nothing and left no step.
  EXPECT_FALSE(ed.canUndo());

  ed.setTool(Tool::Creature);
  ed.press({8, 6});  // a second creature
  ed.release();
  ed.press({8, 3});  // not inside the ground
  ed.release();
  ed.press(portal);  // not on the portal
  ed.release();
  EXPECT_EQ(ed.plan().creatures.size(), 2u);
  ed.press({8, 6});  // tapped again, it goes
  ed.release();
  ed.press(ed.plan().creatures[0]);  // but never the last one
  ed.release();
  EXPECT_EQ(ed.plan().creatures.size(), 1u);

  ed.setTool(Tool::Spawn);
  ed.press({1, 6});
  ed.release();
  // This cell lies in the ground, so the spawn stays where the first press put it.
  ed.press({1, 2});
  ed.release();
  EXPECT_EQ(ed.plan().spawn, (Cell{1, 6}));
  ed.setTool(Tool::Portal);
  ed.press({1, 6});
  ed.release();
  EXPECT_EQ(ed.plan().portal, portal) << "the portal does not take the spawn's cell";
  ed.press({-1, 6});
  ed.release();
  EXPECT_EQ(ed.plan().portal, portal) << "nor a cell outside the grid";
  EXPECT_EQ(planProblem(ed.plan()), "");
}

TEST(PlanEditor, PropsArePlacedChosenAndTheirFieldsKeptInRange) {
  PlanEditor ed = fresh();
  ed.setTool(Tool::Prop);
  // The value checks below need a kind with exactly two fields, which kind 4 has.
  ed.setPropKind(4);  // the press
  ed.press({12, 6});
  ed.release();
  ASSERT_EQ(ed.plan().props.size(), 1u);
  // A newly placed prop becomes the selected one, and setPropValue works on the selection.
  ASSERT_EQ(ed.selectedProp(), 0u);
  const PropKind& press = propKinds()[4];
  EXPECT_EQ(ed.plan().props[0].values[0], press.fields[0].initial);
  ed.setPropValue(0, 1000);
  EXPECT_EQ(ed.plan().props[0].values[0], press.fields[0].max);
  ed.setPropValue(1, 5);
  EXPECT_EQ(ed.plan().props[0].values[1], press.fields[1].max);
  ed.setPropValue(2, 1);  // no third field: nothing changes
  EXPECT_EQ(planProblem(ed.plan()), "");
  ASSERT_TRUE(ed.undo());
  // Field 0 still holds its max, so the later change to field 1 was a step of its own, not merged
  // with this one or with the placing.
  EXPECT_EQ(ed.plan().props[0].values[0], press.fields[0].max);
  ed.setTool(Tool::Erase);
  ed.press({12, 6});
  ed.release();
  EXPECT_TRUE(ed.plan().props.empty());
  // The selection is an index into the props, so it has to go when its prop does.
  EXPECT_FALSE(ed.selectedProp());
  ed.setPropKind(999);
  EXPECT_EQ(ed.propKind(), static_cast<int>(propKinds().size()) - 1);
}

TEST(PlanEditor, AMonsterPitDigsItsGapInTheSameStep) {
  PlanEditor ed = fresh();
  const LevelPlan start = ed.plan();
  // The kind is looked up by template name, so its place in the table may change. The search ends
  // only on a match, so the table must hold a MonsterPit.
  int pit = 0;
  while (std::string_view(propKinds()[static_cast<std::size_t>(pit)].templ) != "MonsterPit") ++pit;
  ed.setTool(Tool::Prop);
  ed.setPropKind(pit);
  ed.press({30, 6});
  ed.release();
  // Placed at column 30, the pit clears columns 29 to 31 through all six ground rows; 28 and 32
  // show that the gap is no wider.
  for (int r = 0; r < 6; ++r)
    for (int c = 28; c <= 32; ++c)
      EXPECT_EQ(ed.plan().at({c, r}), c >= 29 && c <= 31 ? Tile::Empty : Tile::Ground) << c;
  ASSERT_TRUE(ed.undo());
  EXPECT_EQ(ed.plan(), start) << "the pit and its gap go together";
}

TEST(PlanEditor, HistoryIsBoundedAndSavingIsTracked) {
  PlanEditor ed = fresh();
  EXPECT_TRUE(ed.dirty()) << "a fresh level is not saved yet";
  ed.markSaved();
  EXPECT_FALSE(ed.dirty());
  ed.setTool(Tool::Kill);
  // No cell comes up twice, since a repeated press would make no step: i = 45 gives column 5, row
  // 7.
  for (std::size_t i = 0; i < PlanEditor::kUndoSteps + 20; ++i) {
    ed.press({static_cast<int>(i % 40), static_cast<int>(6 + i / 40)});
    ed.release();
  }
  EXPECT_TRUE(ed.dirty());
  std::size_t steps = 0;
  while (ed.undo()) ++steps;
  EXPECT_EQ(steps, PlanEditor::kUndoSteps);
  // A theme above the range is cut to 3, while a size that would lose the only creature is refused
  // as a whole.
  ed.setTheme(7);
  EXPECT_EQ(ed.plan().theme, 3);
  EXPECT_FALSE(ed.resize(12, 8)) << "the only creature stands in column 21";
  EXPECT_EQ(ed.plan().columns, 40);
  EXPECT_TRUE(ed.resize(60, 20));
  EXPECT_EQ(ed.plan().columns, 60);
}

}  // namespace
