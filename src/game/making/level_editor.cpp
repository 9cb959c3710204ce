/*
 * Lets a player draw a level: pointer events and button handlers change the plan inside the
 * session's PlanEditor, and redraw() builds the whole picture again from that plan. Handlers raise
 * version_, and onLateFrame() redraws when it has moved or when the plan differs from the one last
 * checked. One finger paints or pans; a second cancels that stroke and the two pan and zoom until
 * all fingers are up. New and Back save first and stay put if that fails. A play-test gets its own
 * copy of the plan, and onCreate() ends it on return.
 */
#include "game/making/level_editor.h"

#include <cmath>

#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/share.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "game/making/make_session.h"
#include "game/making/played_level.h"
#include "game/making/player_levels.h"
#include "game/making/prop_kinds.h"
#include "game/making/share_code.h"
#include "game/making/themes.h"

namespace game {

using making::Cell;
using making::Tile;
using making::Tool;

namespace {

constexpr float kUnit = 100;  // level units to a world unit: the view's scale is 0.01
constexpr float kViewRows = 13;
const eng::Color kKillColor{0.95f, 0.25f, 0.3f, 0.55f};
const eng::Color kLineColor{1, 1, 1, 0.25f};
const eng::Color kChosen{1, 0.85f, 0.3f, 1};
const eng::Color kMarkColor{1, 0.45f, 0.1f, 0.6f};
const eng::Color kPathColor{1, 1, 1, 0.5f};

// A sprite that fails to load is logged and returned empty. place() caches the empty result too,
// so the error is logged once per path, not on every redraw.
eng::SpriteRef spriteAt(const std::string& path) {
  std::string err;
  auto s = eng::Assets::get<eng::Sprite>(path, err);
  if (!s) eng::log::error("LevelEditor: " + path + ": " + err);
  return s;
}

// Plan values are whole steps and the scale turns them into what is shown: 3 at scale 0.5 reads
// "1.5", 3 at scale 100 reads "300". A scale of 0 marks a yes/no field.
std::string fieldText(const making::PropKind& k, int field, int value) {
  const making::PropField& f = k.fields[field];
  if (f.scale == 0) return std::string(f.label) + (value ? ": yes" : ": no");
  const float v = static_cast<float>(value) * f.scale;
  char buf[32];
  std::snprintf(buf, sizeof buf, f.scale < 1 ? ": %.1f" : ": %.0f", static_cast<double>(v));
  return f.label + std::string(buf);
}

}  // namespace

// The editor belongs to the session, not to this component, and is made on first use. If one is
// already there it is returned untouched, so the stored levels are read only when the session has
// none.
making::PlanEditor& LevelEditor::editor() {
  making::MakeSession& s = making::MakeSession::of(world());
  if (!s.editor) {
    // The first kept level, or a fresh one.
    std::optional<making::LevelPlan> plan;
    const std::vector<std::string> names = making::playerLevelNames(world());
    std::string why;
    if (!names.empty()) plan = making::loadPlayerLevel(world(), names.front(), why);
    if (!why.empty()) say(why);
    s.editor.emplace(plan ? *plan : making::newPlan(making::freshLevelName(world()), 0));
    // A loaded plan matches its stored copy, so keep() has nothing to write until it is changed.
    if (plan) s.editor->markSaved();
  }
  return *s.editor;
}

void LevelEditor::onCreate() {
  // Back from a play-test: the level in the editor is the one to edit again.
  if (making::PlayedLevel* played = making::PlayedLevel::find(world()))
    if (played->active() && played->from() == making::PlayedLevel::From::Editor) played->stop();
  frameView();
  say("Pick a tool and paint; pinch to zoom");
  redraw();
}

void LevelEditor::frameView() {
  const making::LevelPlan& p = editor().plan();
  if (eng::Camera* cam = camera.get()) {
    // Twelve rows in view between the bars, the spawn low on the left.
    cam->size = kViewRows / 2;
    eng::SceneObject& o = cam->object();
    // Adding 0.5 aims at the middle of the cell, and dividing by kUnit turns level units into
    // world units. The offsets below then put the spawn 6 units left of the view's centre and 1
    // below it.
    const float x = (static_cast<float>(p.spawn.col) + 0.5f) * making::kCell / kUnit;
    const float y =
        (making::kGridBottom + (static_cast<float>(p.spawn.row) + 0.5f) * making::kCell) / kUnit;
    o.setLocalPosition({x + 6, y + 1, o.localPosition().z});
  }
}

Cell LevelEditor::cellAt(eng::Vec2 screen) const {
  const eng::Camera* cam = camera.get();
  const eng::Input* in = eng::Input::of(world());
  if (!cam || !in) return {-1, -1};
  const eng::Vec2 w = cam->screenToWorld(screen, in->screenSize());
  // floor, not a plain cast: -0.3 must become column -1, outside the grid, where a cast would give
  // column 0. The result may lie off the grid on any side, and {-1, -1} also stands for no camera
  // or input.
  return {static_cast<int>(std::floor(w.x * kUnit / making::kCell)),
          static_cast<int>(std::floor((w.y * kUnit - making::kGridBottom) / making::kCell))};
}

void LevelEditor::onPointerDown(const eng::PointerEvent& e) {
  // An entry left over from the same pointer is dropped first, so a missed release cannot make one
  // finger count as two and start a pinch.
  std::erase_if(fingers_, [&](const Finger& f) { return f.id == e.pointerId; });
  fingers_.push_back({e.pointerId, e.position});
  if (fingers_.size() >= 2) {
    // A second finger: the two zoom and pan the view, and what the first one began is undone.
    if (!pinching_) {
      // Done once, as the pinch starts; a third finger just joins the list. The cancelled stroke
      // may have changed the plan, hence the new version.
      editor().cancel();
      panning_ = false;
      pinching_ = true;
      ++version_;
    }
    return;
  }
  if (pinching_) return;
  // With the move tool one finger shifts the view and the press never reaches the editor, so the
  // plan stays as it is.
  if (moving_) {
    panning_ = true;
    return;
  }
  const Cell c = cellAt(e.position);
  if (playHere_) {
    // The request lasts for one tap: it is cleared before the play-test starts, and the tap paints
    // nothing.
    playHere_ = false;
    startPlay(c);
    return;
  }
  editor().press(c);
  ++version_;
}

void LevelEditor::onPointerDrag(const eng::PointerEvent& e) {
  const auto f = std::find_if(fingers_.begin(), fingers_.end(),
                              [&](const Finger& x) { return x.id == e.pointerId; });
  if (pinching_) {
    // The two oldest fingers steer the pinch; movement of a third is ignored.
    if (f == fingers_.end() || fingers_.size() < 2 || f - fingers_.begin() > 1) return;
    Finger& other = fingers_[f == fingers_.begin() ? 1 : 0];
    // Each event moves one finger, so the old position is kept to compare the pair before and
    // after this single move.
    const eng::Vec2 before = f->at;
    f->at = e.position;
    const eng::Vec2 was = (before + other.at) * 0.5f, now = (f->at + other.at) * 0.5f;
    const float apart = (before - other.at).length(), nowApart = (f->at - other.at).length();
    // Panning comes first, so what lay under the old midpoint is under the new one when the zoom
    // is centred there.
    panBy(now - was);
    // The ratio is old over new: fingers going from 200 to 250 pixels apart give 0.8, a smaller
    // camera size and a larger picture. Distances of a pixel or less are skipped, as dividing by
    // them would make the view jump.
    if (apart > 1 && nowApart > 1) zoomAt(now, apart / nowApart);
    return;
  }
  if (f != fingers_.end()) f->at = e.position;
  if (panning_) return panBy(e.delta);
  editor().drag(cellAt(e.position));
  ++version_;
}

void LevelEditor::onPointerUp(const eng::PointerEvent& e) {
  std::erase_if(fingers_, [&](const Finger& f) { return f.id == e.pointerId; });
  if (pinching_) {
    // The pinch lasts until the last finger is up, so the one left behind neither paints nor pans.
    // The stroke was already cancelled, so there is none to release.
    pinching_ = !fingers_.empty();
    return;
  }
  panning_ = false;
  // Ends the stroke. With panning_ cleared as well, the next redraw() may run its check on the
  // finished change.
  editor().release();
  ++version_;
}

void LevelEditor::onFrame() {
  // The mouse wheel zooms about the mouse, a notch at a time.
  if (const eng::Input* in = eng::Input::of(world()); in && in->wheel() != 0)
    zoomAt(in->wheelAt(), std::pow(0.85f, in->wheel()));
}

void LevelEditor::panBy(eng::Vec2 pixels) {
  eng::Camera* cam = camera.get();
  const eng::Input* in = eng::Input::of(world());
  if (!cam || !in) return;
  const float ppu = cam->pixelsPerUnit(in->screenSize());
  eng::SceneObject& o = cam->object();
  eng::Vec3 at = o.localPosition();
  // The camera moves against the finger so the picture follows it: 60 pixels to the right at 120
  // pixels per unit move the camera 0.5 to the left.
  o.setLocalPosition({at.x - pixels.x / ppu, at.y - pixels.y / ppu, at.z});
  clampView();
}

void LevelEditor::zoomAt(eng::Vec2 screen, float factor) {
  eng::Camera* cam = camera.get();
  const eng::Input* in = eng::Input::of(world());
  // Written as a negated test so that a NaN factor is refused along with zero and negative ones.
  if (!cam || !in || !(factor > 0)) return;
  // The world point under the finger is measured before and after the size changes, and the camera
  // is shifted by the difference, which keeps that point in place. At a zoom limit both are equal
  // and nothing shifts. clampView() runs last and may still move the view.
  const eng::Vec2 before = cam->screenToWorld(screen, in->screenSize());
  cam->size = std::clamp(cam->size * factor, kMinZoom, kMaxZoom);
  const eng::Vec2 after = cam->screenToWorld(screen, in->screenSize());
  eng::SceneObject& o = cam->object();
  const eng::Vec3 at = o.localPosition();
  o.setLocalPosition({at.x + before.x - after.x, at.y + before.y - after.y, at.z});
  clampView();
}

void LevelEditor::clampView() {
  // The view's centre stays over the grid, so the level never drifts out of sight.
  eng::Camera* cam = camera.get();
  if (!cam) return;
  const making::LevelPlan& p = editor().plan();
  eng::SceneObject& o = cam->object();
  eng::Vec3 at = o.localPosition();
  at.x = std::clamp(at.x, 0.0f, static_cast<float>(p.columns));
  at.y = std::clamp(at.y, making::kGridBottom / kUnit,
                    (making::kGridBottom + p.rows * making::kCell) / kUnit);
  o.setLocalPosition(at);
}

// The placing tools end both the move mode and a waiting play-here tap. The version is raised
// because the chosen tool is not part of the plan, so comparing plans would not show the change.
void LevelEditor::choose(Tool t) {
  moving_ = false;
  playHere_ = false;
  editor().setTool(t);
  ++version_;
}

void LevelEditor::Ground() { choose(Tool::Ground); }
void LevelEditor::Kill() { choose(Tool::Kill); }
void LevelEditor::Erase() { choose(Tool::Erase); }
void LevelEditor::Creature() { choose(Tool::Creature); }
void LevelEditor::Spawn() { choose(Tool::Spawn); }
void LevelEditor::Portal() { choose(Tool::Portal); }
void LevelEditor::Prop() { choose(Tool::Prop); }
// Moving is a flag of this class and not a Tool, so the editor keeps its own tool underneath until
// choose() clears the flag.
void LevelEditor::Move() {
  moving_ = true;
  playHere_ = false;
  ++version_;
}

void LevelEditor::NextProp() {
  making::PlanEditor& ed = editor();
  ed.setPropKind((ed.propKind() + 1) % static_cast<int>(making::propKinds().size()));
  // Without this the field buttons would go on changing the prop selected earlier while another
  // kind is being placed.
  ed.clearSelection();
  choose(Tool::Prop);
}

void LevelEditor::NextField() {
  const auto sel = editor().selectedProp();
  if (!sel) return say("Tap a prop to change its fields");
  const making::PropKind& k =
      making::propKinds()[static_cast<std::size_t>(editor().plan().props[*sel].kind)];
  // Steps through the fields and wraps: with three it goes 0, 1, 2, 0. A kind without fields is
  // handled apart, as the modulo would divide by zero.
  field_ = k.fieldCount > 0 ? (field_ + 1) % k.fieldCount : 0;
  ++version_;
}

void LevelEditor::adjustField(int step) {
  making::PlanEditor& ed = editor();
  const auto sel = ed.selectedProp();
  if (!sel) return say("Tap a prop to change its fields");
  const making::Prop& prop = ed.plan().props[*sel];
  const making::PropKind& k = making::propKinds()[static_cast<std::size_t>(prop.kind)];
  if (k.fieldCount == 0) return say(std::string(k.label) + " has nothing to set");
  // field_ outlives the selection, so an index taken from a prop with more fields is brought back
  // before it is used.
  if (field_ >= k.fieldCount) field_ = 0;
  // The step is added to the raw value, so one press at scale 0.5 changes the shown number by 0.5.
  ed.setPropValue(field_, prop.values[static_cast<std::size_t>(field_)] + step);
  ++version_;
}

void LevelEditor::FieldDown() { adjustField(-1); }
void LevelEditor::FieldUp() { adjustField(1); }

void LevelEditor::Undo() {
  if (!editor().undo()) say("Nothing to undo");
  ++version_;
}

void LevelEditor::Redo() {
  if (!editor().redo()) say("Nothing to redo");
  ++version_;
}

void LevelEditor::Theme() {
  making::PlanEditor& ed = editor();
  // Wraps after the last theme. The name is read from the plan afterwards, so the message tells
  // what was really set.
  ed.setTheme((ed.plan().theme + 1) % static_cast<int>(making::themes().size()));
  say(std::string("Theme: ") + making::themes()[static_cast<std::size_t>(ed.plan().theme)].name);
  ++version_;
}

// True when there was nothing to save or the save worked. On false the reason has been said and
// the plan is still dirty, so callers that would drop it must stop.
bool LevelEditor::keep() {
  making::PlanEditor& ed = editor();
  if (!ed.dirty()) return true;
  std::string why;
  if (!making::savePlayerLevel(world(), ed.plan(), why)) {
    say("Not saved: " + why);
    return false;
  }
  // Only after a successful write; marking earlier would make a failed save look done and let New
  // or Back discard the work.
  ed.markSaved();
  return true;
}

void LevelEditor::New() {
  if (!keep()) return;
  // Replaces the whole PlanEditor, undo history included, so references taken from editor() before
  // this line are no longer valid.
  making::MakeSession::of(world()).editor.emplace(
      making::newPlan(making::freshLevelName(world()), 0));
  field_ = 0;
  frameView();
  say("A new level");
  ++version_;
}

void LevelEditor::Save() {
  if (!editor().dirty()) return say("Saved as " + editor().plan().name);
  // A failure is reported inside keep(), so only success is announced here.
  if (keep()) say("Saved as " + editor().plan().name);
  ++version_;
}

void LevelEditor::Share() {
  const making::LevelPlan& p = editor().plan();
  if (std::string problem = making::planProblem(p); !problem.empty())
    return say("Cannot share: " + problem);
  const std::string code = making::encodeShareCode(p);
  const std::string page = eng::platform::pageAddress();
  // With no page address the bare code is shared; otherwise a link that carries it in its level
  // parameter.
  eng::platform::ShareSheet::of(world()).share("Play my Tumbix level \"" + p.name + "\": " +
                                               (page.empty() ? code : page + "?level=" + code));
}

void LevelEditor::startPlay(Cell from) {
  // A copy, so the moved spawn below reaches neither the edited plan nor the saved level. Play()
  // passes {-1, -1}, which is outside the grid and keeps the plan's own spawn.
  making::LevelPlan p = editor().plan();
  if (p.inside(from)) {
    // Play from the tapped cell: the spawn moves there for this play-test only.
    if (p.at(from) == Tile::Ground) return say("Tap an open cell to play from it");
    p.spawn = from;
  }
  std::string why;
  if (!making::PlayedLevel::of(world()).start(p, making::PlayedLevel::From::Editor, why))
    return say("Cannot play: " + why);
  // Runs after the play-test has taken its level, so a refused start saves nothing. The result is
  // not used: a failed save leaves the plan dirty but does not hold up the play.
  keep();
  world().loadScene("GamePlay");
}

void LevelEditor::Play() { startPlay({-1, -1}); }

void LevelEditor::PlayHere() {
  playHere_ = true;
  // onPointerDown() tests the move mode first, which would turn the awaited tap into a pan.
  moving_ = false;
  say("Tap where to start");
}

void LevelEditor::Back() {
  if (!keep()) return;
  world().loadScene("Menu");
}

void LevelEditor::say(std::string text) {
  if (eng::Text* t = status.get()) t->text = std::move(text);
}

// During a stroke checked_ lags behind the changed plan, so the picture is drawn every frame.
// After the stroke redraw() brings checked_ up to date, and frames without a change return at
// once.
void LevelEditor::onLateFrame() {
  // Drawn again after each change, whoever made it.
  if (drawn_ == version_ && checked_ && *checked_ == editor().plan()) return;
  drawn_ = version_;
  redraw();
}

// Pieces are pooled: asking for index 5 when three exist creates 3, 4 and 5, and later redraws use
// them again. They are children of the view, so their positions are in level units.
eng::SceneObject& LevelEditor::piece(std::size_t i) {
  while (pieces_.size() <= i) {
    eng::SceneObject& o = world().create("Piece", view.get());
    o.add<eng::SpriteRenderer>();
    pieces_.emplace_back(&o);
  }
  eng::SceneObject& o = *pieces_[i];
  o.setActive(true);
  return o;
}

// Takes the next piece and advances the caller's count. A reused piece still has its last look, so
// position, sprite, size, order and colour must all be set here.
void LevelEditor::place(std::size_t& n, const std::string& sprite, float x, float y, float w,
                        float h, int order, eng::Color color) {
  eng::SceneObject& o = piece(n++);
  o.setLocalPosition({x, y, 0});
  auto* s = o.find<eng::SpriteRenderer>();
  auto it = sprites_.find(sprite);
  if (it == sprites_.end()) it = sprites_.emplace(sprite, spriteAt(sprite)).first;
  s->sprite = it->second;
  s->size = {w, h};
  s->sortOrder = order;
  s->color = color;
}

void LevelEditor::redraw() {
  making::PlanEditor& ed = editor();
  const making::LevelPlan& p = ed.plan();
  const making::Theme& theme = making::themes()[static_cast<std::size_t>(p.theme)];
  if (eng::Camera* cam = camera.get())
    cam->background = {theme.background[0], theme.background[1], theme.background[2], 1};
  const float cell = making::kCell;
  auto cx = [&](int col) { return (static_cast<float>(col) + 0.5f) * cell; };
  auto cy = [&](int row) { return making::kGridBottom + (static_cast<float>(row) + 0.5f) * cell; };
  const eng::Color white{1, 1, 1, 1};
  std::size_t n = 0;
  // The live check, once a stroke is over: each problem marked on its cell, the first one said.
  if (!panning_ && !ed.stroking() && (!checked_ || !(*checked_ == p))) {
    checked_ = p;
    marks_ = making::planProblem(p).empty() ? making::checkPlan(p) : std::vector<making::Mark>{};
    if (!marks_.empty())
      say((marks_.size() == 1 ? std::string("To fix: ")
                              : std::to_string(marks_.size()) + " to fix: ") +
          marks_.front().text);
    else if (ed.canUndo())
      say("The level passes the check");
  }
  for (const making::Mark& m : marks_)
    place(n, "sprites/menu_slider_fill.svg", cx(m.at.col), cy(m.at.row), cell, cell, 1, kMarkColor);
  const std::string top = making::groundTile(theme, "top"),
                    fill = making::groundTile(theme, "fill");
  for (int r = 0; r < p.rows; ++r)
    for (int c = 0; c < p.columns; ++c) {
      const Tile t = p.at({c, r});
      if (t == Tile::Ground)
        place(n, p.at({c, r + 1}) == Tile::Ground ? fill : top, cx(c), cy(r), cell + 2, cell + 2, 0,
              white);
      else if (t == Tile::Kill)
        place(n, "sprites/menu_slider_fill.svg", cx(c), cy(r), cell, cell, 0, kKillColor);
    }
  // The grid's frame and a faint cell pattern, so a finger knows where a cell ends.
  const float width = static_cast<float>(p.columns) * cell,
              height = static_cast<float>(p.rows) * cell;
  // Inclusive, since 20 columns have 21 edges. Every fifth line is thicker to make counting
  // easier, and order -1 keeps the lines behind the tiles.
  for (int c = 0; c <= p.columns; ++c)
    place(n, "sprites/menu_slider_fill.svg", static_cast<float>(c) * cell,
          making::kGridBottom + height / 2, c % 5 == 0 ? 6.0f : 2.0f, height, -1, kLineColor);
  for (int r = 0; r <= p.rows; ++r)
    place(n, "sprites/menu_slider_fill.svg", width / 2,
          making::kGridBottom + static_cast<float>(r) * cell, width, r % 5 == 0 ? 6.0f : 2.0f, -1,
          kLineColor);
  place(n, "sprites/player_idle.svg", cx(p.spawn.col), cy(p.spawn.row), 90, 100, 3, white);
  place(n, "sprites/portal_ring.svg", cx(p.portal.col), cy(p.portal.row), 100, 100, 3, white);
  static const char* kColours[] = {"blue", "pink", "lime"};
  for (std::size_t i = 0; i < p.creatures.size(); ++i)
    place(n, std::string("sprites/wobblet_") + kColours[i % 3] + ".svg", cx(p.creatures[i].col),
          cy(p.creatures[i].row), 70, 70, 3, white);
  const auto sel = ed.selectedProp();
  for (std::size_t i = 0; i < p.props.size(); ++i) {
    const making::PropKind& k = making::propKinds()[static_cast<std::size_t>(p.props[i].kind)];
    const float x = cx(p.props[i].at.col), y = cy(p.props[i].at.row);
    place(n, k.icon, x, y, 90, 90, 2, sel && *sel == i ? kChosen : white);
    // Where a drone flies and where a pad sends: its path, or its partner, faintly.
    const std::string templ = k.templ;
    // Worked out for every kind but used only for the two below. A first value of 3 at scale 100
    // reaches 300 level units.
    const float reach = static_cast<float>(p.props[i].values[0]) * k.fields[0].scale;
    // A nonzero second value makes the path vertical. The bar is centred half the reach away, so
    // it starts at the drone and ends where the reach does.
    if (templ == "DronePatrol" && p.props[i].values[1] != 0)
      place(n, "sprites/menu_slider_fill.svg", x, y + reach / 2, 10, reach, 1, kPathColor);
    else if (templ == "DronePatrol")
      place(n, "sprites/menu_slider_fill.svg", x + reach / 2, y, reach, 10, 1, kPathColor);
    else if (templ == "TeleportPad")
      place(n, k.icon, x + reach, y, 90, 90, 2, kPathColor);
  }
  // Switches off what an earlier, fuller picture left over: after 300 pieces, a redraw with 280
  // hides 280 to 299.
  for (std::size_t i = n; i < pieces_.size(); ++i)
    if (pieces_[i]) pieces_[i]->setActive(false);

  if (eng::Text* t = title.get()) t->text = p.name + (ed.dirty() ? " *" : "");
  // The chosen tool's button glows; the move tool is the one after the placing tools.
  if (eng::SceneObject* bar = tools.get())
    for (std::size_t i = 0; i < bar->children().size(); ++i)
      if (eng::Image* img = bar->children()[i]->find<eng::Image>()) {
        // Child i of the bar stands for the tool with value i, so the scene must keep the buttons
        // in the order of Tool, with the move button last. A child without an image still takes up
        // its index.
        const bool on = moving_ ? i == bar->children().size() - 1
                                : !moving_ && i == static_cast<std::size_t>(ed.tool());
        img->color = on ? kChosen : eng::Color{1, 1, 1, 1};
      }
  const making::PropKind& kind = making::propKinds()[static_cast<std::size_t>(ed.propKind())];
  if (eng::Text* t = kindLabel.get()) t->text = kind.label;
  if (eng::Text* t = fieldLabel.get()) {
    if (sel && *sel < p.props.size()) {
      const making::Prop& prop = p.props[*sel];
      const making::PropKind& k = making::propKinds()[static_cast<std::size_t>(prop.kind)];
      // The selection may have moved to a kind with fewer fields: index 2 on a kind with two
      // fields starts again at 0. A kind with none shows just its label.
      if (field_ >= k.fieldCount) field_ = 0;
      t->text = k.fieldCount == 0
                    ? std::string(k.label)
                    : fieldText(k, field_, prop.values[static_cast<std::size_t>(field_)]);
    } else {
      t->text = "No prop chosen";
    }
  }
}

}  // namespace game
