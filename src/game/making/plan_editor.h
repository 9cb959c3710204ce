#pragma once
// The editing of a level plan: the tools a finger paints and places with, one undo step per
// stroke (a press, its drags and the release), undo and redo.
#include <optional>
#include <vector>

#include "game/making/level_plan.h"

namespace game::making {

enum class Tool { Ground, Kill, Erase, Creature, Spawn, Portal, Prop };

class PlanEditor {
 public:
  static constexpr std::size_t kUndoSteps = 100;

  explicit PlanEditor(LevelPlan plan) : plan_(std::move(plan)) {}

  const LevelPlan& plan() const { return plan_; }
  Tool tool() const { return tool_; }
  void setTool(Tool t) { tool_ = t; }
  int propKind() const { return propKind_; }
  void setPropKind(int kind);

  // A stroke of the current tool: painting tools act on every cell the finger passes, the
  // others only where it is pressed.
  void press(Cell c);
  void drag(Cell c);
  void release();
  // Takes back what the stroke under way did (a second finger made it a pinch).
  void cancel();
  // Whether a stroke is under way (pressed, not yet released).
  bool stroking() const { return before_.has_value(); }

  // The prop last placed or pressed with the prop tool, whose fields the editor shows.
  std::optional<std::size_t> selectedProp() const { return selected_; }
  void clearSelection() { selected_.reset(); }
  // Sets a field of the selected prop, kept within its range; one undo step.
  void setPropValue(int field, int value);

  void setTheme(int theme);
  void setFreeView(bool on);
  // False (and nothing changed) when the new size would leave the level without a creature
  // or with the spawn or the portal on a cell already taken.
  bool resize(int columns, int rows);

  bool canUndo() const { return !undo_.empty(); }
  bool canRedo() const { return !redo_.empty(); }
  bool undo();
  bool redo();

  // The level got another name (its file was renamed): every step of the history takes it, so
  // undoing never brings the old name, or its file, back.
  void rename(const std::string& name);

  // Whether the plan differs from what was last saved.
  bool dirty() const { return !(plan_ == saved_); }
  void markSaved() { saved_ = plan_; }

 private:
  void apply(Cell c, bool first);
  void begin();
  void commit();

  LevelPlan plan_;
  LevelPlan saved_;
  std::optional<LevelPlan> before_;  // the plan as the current stroke found it
  std::vector<LevelPlan> undo_, redo_;
  Tool tool_ = Tool::Ground;
  int propKind_ = 0;
  std::optional<std::size_t> selected_;
  std::optional<Cell> last_;  // the stroke's last cell
};

}  // namespace game::making
