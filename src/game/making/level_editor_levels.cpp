// The editor's window of kept levels: open, rename, delete (after a question) and start
// levels, and the size of the one in the editor.
#include "engine/platform/prefs.h"
#include "game/making/level_editor.h"
#include "game/making/make_session.h"
#include "game/making/player_levels.h"

namespace game {

namespace {

// Rows are tapped through Pick0() to Pick4(), so this has to match the number of those methods and
// of the rows in the scene.
constexpr std::size_t kRows = 5;  // names the window shows at once
constexpr int kColumnStep = 5, kRowStep = 2;
const eng::Color kPickedRow{1, 0.85f, 0.3f, 1};

void setActive(eng::SceneObject* o, bool on) {
  if (o) o->setActive(on);
}

}  // namespace

// picked_ is an index into listed_, so it is checked against the list's size before use. Callers
// get a copy of the name, which stays valid after listLevels() rebuilds the list.
std::optional<std::string> LevelEditor::pickedLevel() const {
  if (!picked_ || *picked_ >= listed_.size()) return std::nullopt;
  return listed_[*picked_];
}

// Reads the names again and picks the level in the editor, or the first name if that one is not
// kept. The page follows the pick: index 7 with five rows gives page 1. It has to run after a
// level is added, removed or renamed, because picked_ and page_ refer to positions in the old
// list.
void LevelEditor::listLevels() {
  listed_ = making::playerLevelNames(world());
  const std::string& current = editor().plan().name;
  picked_.reset();
  for (std::size_t i = 0; i < listed_.size(); ++i)
    if (listed_[i] == current) picked_ = i;
  if (!picked_ && !listed_.empty()) picked_ = 0;
  page_ = picked_ ? *picked_ / kRows : 0;
}

void LevelEditor::Open() {
  // The level in the editor is kept first, so the list has it and nothing made is lost.
  if (!keep()) return;
  listLevels();
  // CloseLevels() switches off only the window itself, so a question or keyboard left open last
  // time is put away here.
  setActive(confirm.get(), false);
  setActive(renaming.get(), false);
  setActive(levels.get(), true);
  sayInLevels(listed_.empty() ? "No kept levels yet" : "Tap a level, then what to do with it");
  showLevels();
  ++version_;  // the title loses its mark of unsaved changes
}

void LevelEditor::CloseLevels() {
  setActive(levels.get(), false);
  ++version_;
}

// Fills the rows from the current page, marks the picked one and refreshes the size line. It only
// reads the state, so whoever changes listed_, page_, picked_ or the plan calls it afterwards.
void LevelEditor::showLevels() {
  if (eng::SceneObject* rows = levelRows.get())
    for (std::size_t i = 0; i < rows->children().size(); ++i) {
      eng::SceneObject& row = *rows->children()[i];
      // On page 1, row 2 shows entry 1 * 5 + 2 = 7. Rows past the end of the list are switched
      // off.
      const std::size_t at = page_ * kRows + i;
      row.setActive(at < listed_.size());
      if (at >= listed_.size()) continue;
      if (eng::Image* img = row.find<eng::Image>())
        img->color = picked_ && *picked_ == at ? kPickedRow : eng::Color{1, 1, 1, 1};
      if (!row.children().empty())
        if (eng::Text* t = row.children()[0]->find<eng::Text>())
          t->text = listed_[at] + (listed_[at] == editor().plan().name ? "  (open)" : "");
    }
  const making::LevelPlan& p = editor().plan();
  if (eng::Text* t = sizeLabel.get())
    t->text = p.name + ": " + std::to_string(p.columns) + " x " + std::to_string(p.rows);
}

void LevelEditor::sayInLevels(std::string text) {
  if (eng::Text* t = levelsStatus.get()) t->text = std::move(text);
}

// Only moves the selection; opening, renaming and deleting wait for their own buttons. A row with
// no entry behind it is ignored.
void LevelEditor::pick(std::size_t row) {
  const std::size_t at = page_ * kRows + row;
  if (at >= listed_.size()) return;
  picked_ = at;
  sayInLevels(listed_[at]);
  showLevels();
}

void LevelEditor::Pick0() { pick(0); }
void LevelEditor::Pick1() { pick(1); }
void LevelEditor::Pick2() { pick(2); }
void LevelEditor::Pick3() { pick(3); }
void LevelEditor::Pick4() { pick(4); }

void LevelEditor::PrevPage() {
  // Rounds up, so 11 names make (11 + 4) / 5 = 3 pages and an empty list makes none.
  const std::size_t pages = (listed_.size() + kRows - 1) / kRows;
  // page_ is unsigned, so going back adds pages - 1 instead of subtracting one: from page 0 of 3
  // that is 2 % 3 = 2, the last page. The test also keeps an empty list from dividing by zero.
  if (pages > 1) page_ = (page_ + pages - 1) % pages;
  showLevels();
}

void LevelEditor::NextPage() {
  const std::size_t pages = (listed_.size() + kRows - 1) / kRows;
  if (pages > 1) page_ = (page_ + 1) % pages;
  showLevels();
}

// Builds the session's plan editor anew around the plan, which ends the life of the old one:
// references into its plan must not be used afterwards. Callers that replace a level worth keeping
// call keep() first.
void LevelEditor::open(making::LevelPlan plan) {
  making::MakeSession::of(world()).editor.emplace(std::move(plan));
  // The field index belonged to a prop of the previous plan.
  field_ = 0;
  frameView();
  ++version_;
}

void LevelEditor::OpenPicked() {
  const std::optional<std::string> name = pickedLevel();
  if (!name) return sayInLevels("Tap a level to open it");
  // The level already in the editor is not loaded again, since that would replace its unsaved
  // changes with the kept version; the window just closes.
  if (*name != editor().plan().name) {
    if (!keep()) return sayInLevels("The level in the editor could not be kept");
    std::string why;
    std::optional<making::LevelPlan> plan = making::loadPlayerLevel(world(), *name, why);
    if (!plan) return sayInLevels(why);
    open(std::move(*plan));
    // The plan came straight from the kept levels, so it has no changes to save yet.
    editor().markSaved();
  }
  CloseLevels();
  say("Opened " + *name);
}

void LevelEditor::NewLevel() {
  if (!keep()) return sayInLevels("The level in the editor could not be kept");
  open(making::newPlan(making::freshLevelName(world()), 0));
  CloseLevels();
  say("A new level");
}

// Only asks. The level goes in ConfirmDelete(), which reads the pick again.
void LevelEditor::DeletePicked() {
  const std::optional<std::string> name = pickedLevel();
  if (!name) return sayInLevels("Tap a level to delete it");
  if (eng::Text* t = confirmText.get())
    t->text = "Delete \"" + *name + "\"? It cannot be brought back.";
  sayInLevels("");
  setActive(confirm.get(), true);
}

void LevelEditor::CancelDelete() { setActive(confirm.get(), false); }

void LevelEditor::ConfirmDelete() {
  setActive(confirm.get(), false);
  const std::optional<std::string> name = pickedLevel();
  if (!name) return;
  std::string why;
  if (!making::removePlayerLevel(world(), *name, why)) return sayInLevels("Not deleted: " + why);
  // If the deleted level stayed in the editor, a later save could write it back.
  if (*name == editor().plan().name) {
    // The editor moves on to another kept level, or a fresh one.
    const std::vector<std::string> rest = making::playerLevelNames(world());
    std::optional<making::LevelPlan> next;
    // A level that fails to load leaves next empty, and the editor gets a fresh plan instead.
    if (!rest.empty()) next = making::loadPlayerLevel(world(), rest.front(), why);
    open(next ? *next : making::newPlan(making::freshLevelName(world()), 0));
    if (next) editor().markSaved();
  }
  // Runs after open(), so the pick lands on the level now in the editor.
  listLevels();
  sayInLevels("Deleted " + *name);
  showLevels();
}

void LevelEditor::RenamePicked() {
  const std::optional<std::string> name = pickedLevel();
  if (!name) return sayInLevels("Tap a level to rename it");
  if (KeyPad* pad = keyPad.get()) {
    pad->maxLength = making::kMaxNameLength;
    pad->setTyped(*name);
  }
  sayInLevels("Type the new name");
  setActive(renaming.get(), true);
}

void LevelEditor::RenameCancel() { setActive(renaming.get(), false); }

void LevelEditor::RenameDone() {
  const std::optional<std::string> from = pickedLevel();
  KeyPad* pad = keyPad.get();
  if (!from || !pad) return;
  // validName() refuses a name that ends with a space, so "Cave " is sent on as "Cave".
  std::string to = pad->typed();
  while (!to.empty() && to.back() == ' ') to.pop_back();
  const bool inEditor = *from == editor().plan().name;
  // The level in the editor is renamed as it stands: kept first, so its changes go along.
  if (inEditor && !keep()) return sayInLevels("The level in the editor could not be kept");
  std::string why;
  const std::optional<making::LevelPlan> renamed =
      making::renamePlayerLevel(world(), *from, to, why);
  // The keyboard stays open on a failure, so the player can correct what was typed.
  if (!renamed) return sayInLevels("Not renamed: " + why);
  // The plan in the editor carries its own name, which has to follow the stored one or the next
  // save would use the old name.
  if (inEditor) editor().rename(renamed->name);
  setActive(renaming.get(), false);
  listLevels();
  // Sorting may have moved the level, and listLevels() picks the editor's level, which need not be
  // the renamed one. So it is found again by name and its page shown.
  for (std::size_t i = 0; i < listed_.size(); ++i)
    if (listed_[i] == renamed->name) picked_ = i, page_ = i / kRows;
  sayInLevels("Renamed " + *from + " to " + renamed->name);
  showLevels();
  ++version_;
}

void LevelEditor::resizeBy(int columns, int rows) {
  making::PlanEditor& ed = editor();
  // A copy, because the resize changes the editor's plan and the counts below compare the two.
  const making::LevelPlan before = ed.plan();
  // A step that would overshoot stops at the limit: 158 columns plus 5 gives 160. Only when
  // nothing changes at all is the player told so.
  const int toColumns =
                std::clamp(before.columns + columns, making::kMinColumns, making::kMaxColumns),
            toRows = std::clamp(before.rows + rows, making::kMinRows, making::kMaxRows);
  if (toColumns == before.columns && toRows == before.rows)
    return sayInLevels("The level is as " + std::string(columns + rows > 0 ? "large" : "small") +
                       " as a level can be");
  if (!ed.resize(toColumns, toRows))
    return sayInLevels("Move the Wobblets, the start and the portal in first");
  const making::LevelPlan& p = ed.plan();
  // Counts dropped creatures and props together; tiles cut off with the edge are not counted.
  const std::size_t gone =
      before.creatures.size() - p.creatures.size() + before.props.size() - p.props.size();
  sayInLevels(gone == 0 ? "Resized; Undo brings the old size back"
                        : std::to_string(gone) + (gone == 1 ? " thing" : " things") +
                              " beyond the new edge went; Undo brings them back");
  // The view was limited to the old grid, so it is fitted to the new one.
  clampView();
  ++version_;
  showLevels();
}

void LevelEditor::Wider() { resizeBy(kColumnStep, 0); }
void LevelEditor::Narrower() { resizeBy(-kColumnStep, 0); }
void LevelEditor::Taller() { resizeBy(0, kRowStep); }
void LevelEditor::Lower() { resizeBy(0, -kRowStep); }

}  // namespace game
