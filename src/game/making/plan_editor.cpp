/*
 * Turns finger strokes and setting changes into edits of one plan, with whole plans as history.
 * begin() copies the plan, apply() alters it cell by cell, and commit() puts the copy on the undo
 * stack if the plan now differs. Changes of theme, view, size and prop values go through the same
 * pair. Undo and redo first commit an open stroke, then pass whole plans between the two stacks
 * through plan_. The selection is an index into the plan's props, so code that replaces or
 * shortens that list must drop or recheck it.
 */
#include "game/making/plan_editor.h"

#include <algorithm>
#include <string_view>

#include "game/making/prop_kinds.h"
#include "game/making/themes.h"

namespace game::making {

namespace {

template <class T, class F>
std::optional<std::size_t> indexWhere(const std::vector<T>& v, F f) {
  const auto it = std::find_if(v.begin(), v.end(), f);
  return it == v.end() ? std::nullopt : std::optional<std::size_t>(it - v.begin());
}

std::optional<std::size_t> creatureAt(const LevelPlan& p, Cell c) {
  return indexWhere(p.creatures, [c](Cell x) { return x == c; });
}
std::optional<std::size_t> propAt(const LevelPlan& p, Cell c) {
  return indexWhere(p.props, [c](const Prop& x) { return x.at == c; });
}
// Whether anything stands on the cell: the spawn, the portal, a creature or a prop.
bool taken(const LevelPlan& p, Cell c) {
  return p.spawn == c || p.portal == c || creatureAt(p, c) || propAt(p, c);
}

// A monster pit stands over a gap three cells wide: the ground under it is dug out to the
// bottom, in the same step as the pit is placed, so what the editor shows is what plays.
void digPit(LevelPlan& p, Cell at) {
  // A pit at column 5, row 3 clears ground in columns 4 to 6, rows 0 to 2; kill tiles there stay.
  for (int col = at.col - 1; col <= at.col + 1; ++col)
    for (int row = 0; row < at.row; ++row)
      if (p.at({col, row}) == Tile::Ground) p.set({col, row}, Tile::Empty);
}

}  // namespace

void PlanEditor::setPropKind(int kind) {
  propKind_ = std::clamp(kind, 0, static_cast<int>(propKinds().size()) - 1);
}

void PlanEditor::begin() {
  before_ = plan_;
  last_.reset();
}

void PlanEditor::commit() {
  if (!before_) return;
  // A stroke that changed nothing adds no step and leaves the redo steps usable.
  if (!(*before_ == plan_)) {
    undo_.push_back(std::move(*before_));
    // The oldest step goes first: the 101st push drops the one at the front.
    if (undo_.size() > kUndoSteps) undo_.erase(undo_.begin());
    redo_.clear();
  }
  before_.reset();
}

void PlanEditor::press(Cell c) {
  commit();  // a press without its release (a lost finger) ends the stroke before it
  begin();
  apply(c, true);
}

void PlanEditor::drag(Cell c) {
  // A finger resting in one cell sends repeated drags; only a change of cell acts.
  if (!before_ || (last_ && *last_ == c)) return;
  apply(c, false);
}

void PlanEditor::release() { commit(); }

void PlanEditor::cancel() {
  if (!before_) return;
  plan_ = std::move(*before_);
  before_.reset();
  // If the stroke placed a fourth prop, it selected index 3; with three props restored, that index
  // points past the end.
  if (selected_ && *selected_ >= plan_.props.size()) selected_.reset();
}

void PlanEditor::apply(Cell c, bool first) {
  last_ = c;
  if (!plan_.inside(c)) return;
  LevelPlan& p = plan_;
  switch (tool_) {
    case Tool::Ground:
      // Ground never buries what stands on a cell.
      if (!taken(p, c)) p.set(c, Tile::Ground);
      break;
    case Tool::Kill:
      p.set(c, Tile::Kill);
      break;
    case Tool::Erase:
      // The last creature is never erased, since a level needs one; the press then falls through
      // to the prop or the tile on that cell.
      if (auto i = creatureAt(p, c); i && p.creatures.size() > 1) {
        p.creatures.erase(p.creatures.begin() + static_cast<std::ptrdiff_t>(*i));
      } else if (auto j = propAt(p, c)) {
        p.props.erase(p.props.begin() + static_cast<std::ptrdiff_t>(*j));
        // Erasing shifts the later props down by one, so a kept index could name a different prop.
        selected_.reset();
      } else {
        p.set(c, Tile::Empty);
      }
      break;
    case Tool::Creature:
      // Without this, a drag would drop or remove a creature in each cell it enters.
      if (!first) break;
      if (auto i = creatureAt(p, c)) {
        if (p.creatures.size() > 1)
          p.creatures.erase(p.creatures.begin() + static_cast<std::ptrdiff_t>(*i));
      } else if (!taken(p, c) && p.at(c) != Tile::Ground &&
                 p.creatures.size() < static_cast<std::size_t>(kMaxCreatures)) {
        p.creatures.push_back(c);
      }
      break;
    case Tool::Spawn:
    case Tool::Portal:
      // Drags count here too: the spawn or portal follows the finger and stays on the last free
      // cell it crossed.
      if (!taken(p, c) && p.at(c) != Tile::Ground) (tool_ == Tool::Spawn ? p.spawn : p.portal) = c;
      break;
    case Tool::Prop:
      if (!first) break;
      if (auto i = propAt(p, c)) {
        selected_ = i;
      } else if (!taken(p, c) && p.at(c) != Tile::Ground &&
                 p.props.size() < static_cast<std::size_t>(kMaxProps)) {
        p.props.push_back(newProp(propKind_, c));
        selected_ = p.props.size() - 1;
        if (std::string_view(propKinds()[static_cast<std::size_t>(propKind_)].templ) ==
            "MonsterPit")
          digPit(p, c);
      }
      break;
  }
}

void PlanEditor::setPropValue(int field, int value) {
  if (!selected_ || *selected_ >= plan_.props.size()) return;
  Prop& prop = plan_.props[*selected_];
  const PropKind& k = propKinds()[static_cast<std::size_t>(prop.kind)];
  if (field < 0 || field >= k.fieldCount) return;
  begin();
  prop.values[static_cast<std::size_t>(field)] =
      std::clamp(value, k.fields[field].min, k.fields[field].max);
  commit();
}

void PlanEditor::setTheme(int theme) {
  begin();
  plan_.theme = std::clamp(theme, 0, static_cast<int>(themes().size()) - 1);
  commit();
}

void PlanEditor::setFreeView(bool on) {
  begin();
  plan_.freeView = on;
  commit();
}

bool PlanEditor::resize(int columns, int rows) {
  LevelPlan next = plan_;
  making::resize(next, columns, rows);
  // The resize is tried on a copy, so a refusal leaves the plan, selection and history as they
  // were.
  if (!planProblem(next).empty()) return false;
  begin();
  plan_ = std::move(next);
  selected_.reset();
  commit();
  return true;
}

void PlanEditor::rename(const std::string& name) {
  // Closes an open stroke first, so its copy is in undo_ and gets the new name too. Renaming
  // saved_ as well keeps the name alone from making the plan dirty.
  commit();
  plan_.name = saved_.name = name;
  for (LevelPlan& p : undo_) p.name = name;
  for (LevelPlan& p : redo_) p.name = name;
}

bool PlanEditor::undo() {
  commit();
  if (undo_.empty()) return false;
  redo_.push_back(std::move(plan_));
  plan_ = std::move(undo_.back());
  undo_.pop_back();
  selected_.reset();
  return true;
}

bool PlanEditor::redo() {
  commit();
  if (redo_.empty()) return false;
  undo_.push_back(std::move(plan_));
  plan_ = std::move(redo_.back());
  redo_.pop_back();
  selected_.reset();
  return true;
}

}  // namespace game::making
