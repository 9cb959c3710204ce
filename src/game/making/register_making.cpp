// What each component type of this folder says about itself: its authored fields and
// operations. The field codecs are heavy to compile, so these files alone include them.
#include "engine/core/reflect.h"
#include "engine/render/camera.h"
#include "game/making/key_pad.h"
#include "game/making/level_editor.h"
#include "game/making/made_level.h"
#include "game/making/make_button.h"

namespace game {

// The quoted name is what authored data uses, and the member pointer is what it reaches. KeyPad
// offers one field and no operations.
void KeyPad::describe(eng::TypeBuilder<KeyPad>& t) { t.field("shown", &KeyPad::shown); }

// Each entry pairs a name with a member, and the two are independent. Renaming a C++ member leaves
// authored data valid as long as the string stays, while changing a string breaks the data that
// uses the old one. The compiler does not check that a string matches its member, so a swapped
// pair of the same type would still build.
void LevelEditor::describe(eng::TypeBuilder<LevelEditor>& t) {
  // Fields come first and operations after them, in one chained expression, so a new entry goes
  // before the closing semicolon. The Pick operations are five separate methods, one for each
  // number from 0 to 4; another number needs its own method and its own entry here.
  t.field("camera", &LevelEditor::camera)
      .field("view", &LevelEditor::view)
      .field("status", &LevelEditor::status)
      .field("title", &LevelEditor::title)
      .field("kindLabel", &LevelEditor::kindLabel)
      .field("fieldLabel", &LevelEditor::fieldLabel)
      .field("tools", &LevelEditor::tools)
      .field("levels", &LevelEditor::levels)
      .field("levelRows", &LevelEditor::levelRows)
      .field("levelsStatus", &LevelEditor::levelsStatus)
      .field("sizeLabel", &LevelEditor::sizeLabel)
      .field("confirm", &LevelEditor::confirm)
      .field("confirmText", &LevelEditor::confirmText)
      .field("renaming", &LevelEditor::renaming)
      .field("keyPad", &LevelEditor::keyPad)
      .op("Ground", &LevelEditor::Ground)
      .op("Kill", &LevelEditor::Kill)
      .op("Erase", &LevelEditor::Erase)
      .op("Creature", &LevelEditor::Creature)
      .op("Spawn", &LevelEditor::Spawn)
      .op("Portal", &LevelEditor::Portal)
      .op("Prop", &LevelEditor::Prop)
      .op("Move", &LevelEditor::Move)
      .op("NextProp", &LevelEditor::NextProp)
      .op("NextField", &LevelEditor::NextField)
      .op("FieldDown", &LevelEditor::FieldDown)
      .op("FieldUp", &LevelEditor::FieldUp)
      .op("Undo", &LevelEditor::Undo)
      .op("Redo", &LevelEditor::Redo)
      .op("Theme", &LevelEditor::Theme)
      .op("New", &LevelEditor::New)
      .op("Open", &LevelEditor::Open)
      .op("Save", &LevelEditor::Save)
      .op("Share", &LevelEditor::Share)
      .op("Play", &LevelEditor::Play)
      .op("PlayHere", &LevelEditor::PlayHere)
      .op("Back", &LevelEditor::Back)
      .op("CloseLevels", &LevelEditor::CloseLevels)
      .op("Pick0", &LevelEditor::Pick0)
      .op("Pick1", &LevelEditor::Pick1)
      .op("Pick2", &LevelEditor::Pick2)
      .op("Pick3", &LevelEditor::Pick3)
      .op("Pick4", &LevelEditor::Pick4)
      .op("PrevPage", &LevelEditor::PrevPage)
      .op("NextPage", &LevelEditor::NextPage)
      .op("OpenPicked", &LevelEditor::OpenPicked)
      .op("NewLevel", &LevelEditor::NewLevel)
      .op("DeletePicked", &LevelEditor::DeletePicked)
      .op("ConfirmDelete", &LevelEditor::ConfirmDelete)
      .op("CancelDelete", &LevelEditor::CancelDelete)
      .op("RenamePicked", &LevelEditor::RenamePicked)
      .op("RenameDone", &LevelEditor::RenameDone)
      .op("RenameCancel", &LevelEditor::RenameCancel)
      .op("Wider", &LevelEditor::Wider)
      .op("Narrower", &LevelEditor::Narrower)
      .op("Taller", &LevelEditor::Taller)
      .op("Lower", &LevelEditor::Lower);
}

// loadPlayerLevel looks in a level file for a component of type "MadeLevel" and reads its "code"
// as a string. Renaming this field would make it refuse the levels already kept.
void MadeLevel::describe(eng::TypeBuilder<MadeLevel>& t) { t.field("code", &MadeLevel::code); }

// Offers a single operation and no authored fields.
void MakeButton::describe(eng::TypeBuilder<MakeButton>& t) { t.op("Make", &MakeButton::Make); }

}  // namespace game
