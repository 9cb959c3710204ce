#pragma once
// The "Make" scene's editor: the plan drawn on a grid under its own camera, a finger that
// paints and places with the chosen tool (or moves the view), and the operations its buttons
// are bound to.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/sprite.h"
#include "engine/ui/pointer.h"
#include "engine/ui/widgets.h"
#include "game/making/key_pad.h"
#include "game/making/plan_check.h"
#include "game/making/plan_editor.h"

namespace eng {
class Camera;
}

namespace game {

class LevelEditor final : public eng::Component, public eng::PointerHandler {
 public:
  static constexpr const char* kTypeName = "LevelEditor";
  // The view's half height in cells: from three (a finger's cell is large) to twenty (a whole
  // grid of thirty rows, and seventy columns on a wide phone).
  static constexpr float kMinZoom = 3, kMaxZoom = 20;
  static void describe(eng::TypeBuilder<LevelEditor>& t);

  eng::Ref<eng::Camera> camera;      // the editor's view of the grid
  eng::Ref<eng::SceneObject> view;   // level units (scale 0.01): the drawn plan goes under it
  eng::Ref<eng::Text> status;        // one line: what was done, or what is wrong
  eng::Ref<eng::Text> title;         // the level's name
  eng::Ref<eng::Text> kindLabel;     // the kind the prop tool places
  eng::Ref<eng::Text> fieldLabel;    // the chosen prop's field and its value
  eng::Ref<eng::SceneObject> tools;  // the tool buttons, in Tool order, then Move
  // The kept levels' window: its rows of names (a Label and an Image each), the line that
  // says what happened there, the size of the level in the editor, the question before a level
  // is deleted and the keyboard that renames one.
  eng::Ref<eng::SceneObject> levels;
  eng::Ref<eng::SceneObject> levelRows;
  eng::Ref<eng::Text> levelsStatus;
  eng::Ref<eng::Text> sizeLabel;
  eng::Ref<eng::SceneObject> confirm;
  eng::Ref<eng::Text> confirmText;
  eng::Ref<eng::SceneObject> renaming;
  eng::Ref<KeyPad> keyPad;

  void Ground();
  void Kill();
  void Erase();
  void Creature();
  void Spawn();
  void Portal();
  void Prop();
  void Move();
  void NextProp();
  void NextField();
  void FieldDown();
  void FieldUp();
  void Undo();
  void Redo();
  void Theme();
  void New();
  // Opens the kept levels' window.
  void Open();
  void Save();
  void Share();
  void Play();
  // The next tap on the grid starts a play-test from that cell.
  void PlayHere();
  void Back();

  // The kept levels' window (level_editor_levels.cpp).
  void CloseLevels();
  void Pick0();
  void Pick1();
  void Pick2();
  void Pick3();
  void Pick4();
  void PrevPage();
  void NextPage();
  void OpenPicked();
  void NewLevel();
  void DeletePicked();
  void ConfirmDelete();
  void CancelDelete();
  void RenamePicked();
  void RenameDone();
  void RenameCancel();
  // The level's size: five columns more or fewer at the right end, two rows at the top.
  void Wider();
  void Narrower();
  void Taller();
  void Lower();
  // The names the window lists, and the one picked.
  const std::vector<std::string>& listedLevels() const { return listed_; }
  std::optional<std::string> pickedLevel() const;

  void onCreate() override;
  void onFrame() override;
  void onLateFrame() override;
  void onPointerDown(const eng::PointerEvent& e) override;
  void onPointerDrag(const eng::PointerEvent& e) override;
  void onPointerUp(const eng::PointerEvent& e) override;

  making::PlanEditor& editor();
  // What the live check found in the level as it stands.
  const std::vector<making::Mark>& marks() const { return marks_; }
  // The grid cell under a screen point.
  making::Cell cellAt(eng::Vec2 screen) const;

 private:
  void choose(making::Tool t);
  void say(std::string text);
  void frameView();
  // The view's size times `factor` within the zoom limits, the world point under `screen`
  // kept under it.
  void zoomAt(eng::Vec2 screen, float factor);
  void panBy(eng::Vec2 pixels);
  void clampView();
  void redraw();
  eng::SceneObject& piece(std::size_t i);
  void place(std::size_t& n, const std::string& sprite, float x, float y, float w, float h,
             int order, eng::Color color);
  void adjustField(int step);
  // Saves the level if it changed; false (and the reason shown) when it could not be.
  bool keep();
  void startPlay(making::Cell from);
  void open(making::LevelPlan plan);
  void pick(std::size_t row);
  void listLevels();
  void showLevels();
  void sayInLevels(std::string text);
  void resizeBy(int columns, int rows);

  bool moving_ = false;  // the move tool is chosen: a drag pans the view
  bool panning_ = false;
  // Fingers down on the grid; a second one makes the touch a pinch that zooms and pans, until
  // every finger is up.
  struct Finger {
    int id;
    eng::Vec2 at;
  };
  std::vector<Finger> fingers_;
  bool pinching_ = false;
  bool playHere_ = false;
  int field_ = 0;          // the chosen prop's field that the - and + buttons change
  std::size_t drawn_ = 0;  // the plan's version last drawn
  std::size_t version_ = 1;
  // Drawn pieces, reused from one drawing to the next; the extra ones are switched off.
  std::vector<eng::Ref<eng::SceneObject>> pieces_;
  std::map<std::string, eng::SpriteRef> sprites_;
  std::vector<making::Mark> marks_;
  std::optional<making::LevelPlan> checked_;  // the plan the marks are of
  std::vector<std::string> listed_;           // the kept levels' names, sorted
  std::size_t page_ = 0;
  std::optional<std::size_t> picked_;  // into listed_
};

}  // namespace game
