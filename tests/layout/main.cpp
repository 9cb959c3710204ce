// The layout check: the whole game headless at a table of screen sizes, driven through every
// scene and window as a player taps through them, with the banner up. At each stop it checks
// that every control and HUD panel in view lies inside the screen's usable area, that no two of
// them overlap, that each control takes a tap at its centre, and that every text fits its box.
// Optionally writes a picture of each stop and a gallery page.
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/loader.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/ads.h"
#include "engine/platform/clock.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/notices.h"
#include "engine/register.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/common/game_copy.h"
#include "game/play/current_level.h"
#include "game/play/game_master.h"
#include "game/progress/save_data.h"
#include "game/progress/start_level.h"
#include "game/register.h"
#include "layout/png.h"
#include "layout/screens.h"

namespace fs = std::filesystem;
using eng::Rect;
using eng::SceneObject;
using eng::Vec2;

namespace {

using layoutcheck::kScreens;
using layoutcheck::Screen;

// Pictures committed with the gallery page (small copies).
const char* const kGalleryPicks[] = {"915x412-play",
                                     "915x412-level-complete",
                                     "640x360-reload-5",
                                     "1024x768-level-select-1",
                                     "2400x1080-notch-pause",
                                     "915x412-pause-controls",
                                     "2520x1080-level-complete",
                                     "412x915-play",
                                     "915x412-make",
                                     "640x360-make-rename"};

// HUD panels checked like controls, though they take no taps.
const char* const kPanels[] = {"MinionsTextPanel", "ScorePanel", "DiamondsPanel", "TotalStars"};

// A control is tested for bounds, overlap and its tap; a panel is held to bounds and overlap only.
struct Element {
  SceneObject* object;
  Rect box;  // screen pixels, origin bottom-left
  bool control;
};

std::string path(const SceneObject& o) { return o.path(); }

// Any active component that handles pointers makes the object a control, so a new kind of widget
// is picked up without being listed here.
bool isControl(const SceneObject& o) {
  for (auto& c : o.components())
    if (c->isActiveAndEnabled() && dynamic_cast<const eng::PointerHandler*>(c.get())) return true;
  return false;
}

// Panels are known by object name alone, so one renamed in a scene drops out of the check without
// a message.
bool isPanel(const SceneObject& o) {
  for (const char* n : kPanels)
    if (o.name() == n) return true;
  return false;
}

// The element's box on screen, turned back upright: a spinning round button keeps its size.
Rect screenBox(const eng::UiRect& r, Vec2 screen) {
  // As used here, c[0] to c[3] runs along the bottom edge, c[0] to c[1] up the left one, and c[2]
  // is the corner opposite c[0]. Without a camera the corners already count as screen pixels.
  eng::Vec3 c[4];
  r.worldCorners(c);
  const eng::Camera* cam = r.camera();
  auto at = [&](eng::Vec3 p) { return cam ? cam->worldToScreen(p, screen) : p.xy(); };
  const Vec2 centre = (at(c[0]) + at(c[2])) * 0.5f;
  const Vec2 across = at(c[3]) - at(c[0]), up = at(c[1]) - at(c[0]);
  // Edge lengths do not change with rotation: a 100 by 100 button turned 45 degrees stays 100 wide
  // here, while the bounds of its corners would be about 141 wide.
  const Vec2 half{across.length() / 2, up.length() / 2};
  return {centre - half, centre + half};
}

// Boxes must share more than half a pixel on both axes to count, so that neighbours that touch or
// are rounded pass. With a.max.x = 100, a box starting at 99.6 does not overlap, one starting at
// 99.4 does.
bool overlaps(const Rect& a, const Rect& b) {
  constexpr float e = 0.5f;
  return a.min.x < b.max.x - e && b.min.x < a.max.x - e && a.min.y < b.max.y - e &&
         b.min.y < a.max.y - e;
}

// The same half pixel of slack on each side: in an area ending at 640, an edge at 640.4 passes and
// one at 640.6 does not.
bool inside(const Rect& r, const Rect& area) {
  constexpr float e = 0.5f;
  return r.min.x >= area.min.x - e && r.min.y >= area.min.y - e && r.max.x <= area.max.x + e &&
         r.max.y <= area.max.y + e;
}

// Prints whole pixels, coarser than the half pixel the tests allow, so a box that only just fails
// can print the same number as the edge it crosses.
std::string show(const Rect& r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.0f,%.0f)-(%.0f,%.0f)", r.min.x, r.min.y, r.max.x, r.max.y);
  return buf;
}

// Strict: an object is not its own ancestor, so callers compare for equality themselves.
bool isAncestor(const SceneObject& a, const SceneObject& b) {
  for (const SceneObject* o = b.parent(); o; o = o->parent())
    if (o == &a) return true;
  return false;
}

// A mask at or above `o` that hides it completely (a page of the level select out of view, the
// multiplier button once its mask has closed).
bool maskedAway(const SceneObject& o, Vec2 screen, const Rect& box) {
  // The walk begins at the parent, so a mask on `o` itself does not count. A box that is only
  // partly covered stays in view and is checked at its full size.
  for (const SceneObject* p = o.parent(); p; p = p->parent()) {
    const eng::Mask* m = p->find<eng::Mask>();
    const eng::UiRect* r = p->find<eng::UiRect>();
    if (m && r && m->isActiveAndEnabled() && !overlaps(screenBox(*r, screen), box)) return true;
  }
  return false;
}

// One screen size from start to finish. run() builds a world, walks it through the scenes with
// tap() and frames(), and calls stop() wherever the screen is to be checked. Findings gather in
// problems_, and a failed check does not end the walk, so one run can report many.
class Check {
 public:
  Check(Screen s, std::string pictures) : screen_(s), pictures_(std::move(pictures)) {}

  // Plays through every stop; returns the problems found, one line each.
  std::vector<std::string> run();
  const std::vector<std::string>& stops() const { return stops_; }

 private:
  Vec2 size() const {
    return {static_cast<float>(screen_.width), static_cast<float>(screen_.height)};
  }
  bool portrait() const { return screen_.height > screen_.width; }
  // Steps are a fixed 1/60 s, so counts read as time: 30 frames are half a second. The hold is set
  // again before every frame, which keeps an upright game standing still throughout.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      world_->setHeld(portrait());
      world_->frame(1.0f / 60);
    }
  }
  // A missing object is recorded here, so callers need only skip their work on null.
  SceneObject* at(const std::string& p) {
    SceneObject* o = world_->findByPath(p);
    if (!o) problem("no object " + p);
    return o;
  }
  // The prefix is the last stop reached. A tap that goes wrong between two stops is therefore
  // listed under the earlier one, or under "start" before the first.
  void problem(const std::string& what) { problems_.push_back(stop_ + ": " + what); }
  // A tap at the centre of a control, as a finger would; it must land on that control.
  void tap(const std::string& p);
  // Checks what is in view under `scopes` and takes a picture.
  void stop(const std::string& name, std::vector<std::string> scopes);
  void collect(SceneObject& o, std::vector<Element>& out);
  game::GameMaster* master() { return game::levelController(*world_); }

  Screen screen_;
  std::string pictures_;
  // Owns the whole game. input_ and renderer_ point into it and must not be used once run() has
  // reset it.
  std::unique_ptr<eng::World> world_;
  eng::Input* input_ = nullptr;
  eng::Renderer* renderer_ = nullptr;
  std::string stop_ = "start";
  std::vector<std::string> problems_, stops_;
};

// The object must carry a UiRect. A tap that would land elsewhere is recorded but still sent, so
// the walk goes on as it would for a player. A hit on a child, such as a label, counts as the
// control. Upright screens skip the landing test, as the prompt covers the controls there.
void Check::tap(const std::string& p) {
  SceneObject* o = at(p);
  if (!o) return;
  const eng::UiRect* r = o->find<eng::UiRect>();
  const Vec2 c = screenBox(*r, size()).centre();
  SceneObject* hit = eng::UiSystem::of(*world_)->hitTest(*world_, c);
  if (!portrait() && hit != o && !(hit && isAncestor(*o, *hit)))
    problem("a tap on " + p + " lands on " + (hit ? path(*hit) : std::string("nothing")));
  // Press and release go into separate frames, so that the UI sees the pointer down for one frame
  // before it lifts.
  input_->addPointer({eng::PointerSample::Down, 0, c});
  frames(1);
  input_->addPointer({eng::PointerSample::Up, 0, c});
  frames(1);
}

// Walks the tree from `o` and leaves out inactive branches whole. Panels are descended into as
// well, so a button inside a HUD panel is found along with the panel.
void Check::collect(SceneObject& o, std::vector<Element>& out) {
  if (o.destroyed() || !o.activeInHierarchy()) return;
  const eng::UiRect* r = o.find<eng::UiRect>();
  if (r && (isControl(o) || isPanel(o))) {
    const Rect b = screenBox(*r, size());
    // Elements shrunk to half a pixel or less, or hidden by a mask, are not in view and are left
    // out, though their children may still be visited.
    if (b.max.x - b.min.x > 0.5f && b.max.y - b.min.y > 0.5f && !maskedAway(o, size(), b))
      out.push_back({&o, b, isControl(o)});
    if (isControl(o) && !o.find<eng::Slider>()) return;  // a button's parts are the button
  }
  for (SceneObject* c : o.children()) collect(*c, out);
}

// The renderer idles between stops and records its layout for just one frame here; the checks then
// read what that frame drew. Text and notices are checked for everything drawn, not only for what
// lies under `scopes`, and on upright screens too.
void Check::stop(const std::string& name, std::vector<std::string> scopes) {
  stop_ = name;
  stops_.push_back(name);
  renderer_->setIdle(false);
  renderer_->setRecordLayout(true);
  const std::string png =
      pictures_.empty() ? "" : pictures_ + "/" + screen_.name() + "-" + name + ".png";
  // Asked for before the frame runs, and by number: frameCount() + 1 is the frame that the next
  // call plays.
  if (!png.empty()) renderer_->requestScreenshot(png, world_->time().frameCount() + 1);
  frames(1);
  renderer_->setRecordLayout(false);
  renderer_->setIdle(true);
  if (!png.empty() && !renderer_->screenshotError().empty())
    problem("picture: " + renderer_->screenshotError());

  // Read after the frame, so that boxes and usable area belong to the same layout as the recorded
  // texts.
  const eng::UiSystem& ui = *eng::UiSystem::of(*world_);
  const Rect area = ui.usableArea();
  const eng::Renderer::Drawn& drawn = renderer_->drawn();
  if (portrait()) {
    // Upright, the prompt covers everything and must itself fit the screen.
    if (!drawn.turnPrompt) problem("no turn-your-phone prompt");
    if (!world_->held()) problem("the game runs on behind the prompt");
  } else {
    if (drawn.turnPrompt) problem("a turn-your-phone prompt on a landscape screen");
    // Elements of all scopes go into one list, so that overlaps between two scopes are found as
    // well.
    std::vector<Element> in;
    for (const std::string& s : scopes)
      if (SceneObject* o = at(s)) collect(*o, in);
    // Without this a scope whose contents had gone would pass with nothing checked.
    if (in.empty()) problem("nothing to check under the stop's scopes");
    for (std::size_t i = 0; i < in.size(); ++i) {
      if (!inside(in[i].box, area))
        problem(path(*in[i].object) + " " + show(in[i].box) + " leaves the usable area " +
                show(area));
      // Each pair is looked at once. An element lying on its own ancestor is meant to overlap it,
      // so such pairs are passed over.
      for (std::size_t j = i + 1; j < in.size(); ++j)
        if (!isAncestor(*in[i].object, *in[j].object) &&
            !isAncestor(*in[j].object, *in[i].object) && overlaps(in[i].box, in[j].box))
          problem(path(*in[i].object) + " and " + path(*in[j].object) + " overlap");
      if (!in[i].control) continue;
      // The centre must reach the control itself or something inside it; anything else on top
      // would swallow a player's tap.
      SceneObject* hit = ui.hitTest(*world_, in[i].box.centre());
      if (hit != in[i].object && !(hit && isAncestor(*in[i].object, *hit)))
        problem(path(*in[i].object) + " does not take a tap at its centre (" +
                (hit ? path(*hit) : std::string("nothing")) + " does)");
    }
  }
  for (const auto& t : drawn.texts) {
    // A pixel and a half of slack absorbs rounding in text measurement: in a box 100 wide, text
    // needing 101 passes and text needing 102 is reported.
    if (t.needed.x > t.room.x + 1.5f || t.needed.y > t.room.y + 1.5f) {
      char buf[96];
      std::snprintf(buf, sizeof buf, " needs %.0fx%.0f px in a box of %.0fx%.0f", t.needed.x,
                    t.needed.y, t.room.x, t.room.y);
      problem("text \"" + t.what + "\"" + buf);
    }
  }
  for (const auto& b : drawn.notices)
    if (!inside(b, area)) problem("notice " + show(b) + " leaves the usable area " + show(area));
}

// The steps form one continuous session in which each relies on the state the last one left. A
// stop added in between has to close its window and restore what it changed, or the taps after it
// miss.
std::vector<std::string> Check::run() {
  char tmpl[] = "/tmp/tumbix-layout-XXXXXX";
  // mkdtemp writes the final name into its argument, which is why the template is a local array.
  const std::string dir = ::mkdtemp(tmpl) ? tmpl : "";

  world_ = std::make_unique<eng::World>();
  // Each size gets its own empty data folder and the same date, so neither an earlier run's save
  // nor the real calendar changes which windows come up.
  eng::platform::Folders::of(*world_).setData(dir);
  eng::platform::Clock::of(*world_).setDate("20261224");
  eng::content::installSceneBuilder(*world_);
  eng::EngineOptions eo;
  // No window is opened, yet frames are still rendered off screen: text measurements and pictures
  // come from that.
  eo.headless = true;
  eo.offscreenRender = true;
  eo.width = screen_.width;
  eo.height = screen_.height;
  eng::installEngineSystems(*world_, eo);
  game::useTurnPromptCopy(*world_);
  input_ = eng::Input::of(*world_);
  renderer_ = eng::Renderer::of(*world_);
  renderer_->setIdle(true);
  // Set before the first scene loads, so that the first layout already respects the notch.
  eng::UiSystem::of(*world_)->setSafeInsets(screen_.insets);

  if (!world_->loadSceneNow("Menu")) {
    problem("the Menu scene does not load");
    return problems_;
  }
  frames(30);  // the banner loads, the daily reward grows in
  const std::vector<std::string> menu{"/MainMenuCanvas"};
  stop("daily-reward", {"/DailyCanvas/DailyReward/Panel"});
  if (portrait()) {
    // Upright the game stands still behind the prompt: the menu once, then a level started
    // from it, both held.
    world_->loadScene("GamePlay");
    frames(30);
    stop("play", {});
    // The world goes before its folder, so that nothing in it can still be writing there while the
    // folder is deleted.
    world_.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
    return problems_;
  }
  tap("/DailyCanvas/DailyReward/Panel/Claim");
  // Two and a half seconds for the reward window to leave before the menu beneath it is checked.
  frames(150);
  stop("menu", menu);
  // The wait after this tap is short so that the message is still up at the stop, which then
  // checks its box along with the menu's controls.
  tap("/MainMenuCanvas/ShareButton");
  frames(10);
  stop("notice", menu);
  tap("/MainMenuCanvas/MakeButton");
  frames(30);
  // Scene changes are confirmed by name, since a failed one would otherwise show only as a string
  // of missing objects.
  if (world_->activeSceneName() != "Make") problem("the editor did not open");
  stop("make", {"/EditorCanvas/TopBar", "/EditorCanvas/PropBar", "/EditorCanvas/ToolBar"});
  tap("/EditorCanvas/PropBar/Open");
  frames(2);
  stop("make-levels", {"/EditorCanvas/Levels/Box"});
  // Renaming and deleting are both opened and then backed out of, so the level list is unchanged
  // when Close and Back are tapped.
  tap("/EditorCanvas/Levels/Box/Rename");
  frames(2);
  stop("make-rename", {"/EditorCanvas/Levels/Box/Renaming"});
  tap("/EditorCanvas/Levels/Box/Renaming/Cancel");
  tap("/EditorCanvas/Levels/Box/Delete");
  frames(2);
  stop("make-delete", {"/EditorCanvas/Levels/Box/Confirm"});
  tap("/EditorCanvas/Levels/Box/Confirm/No");
  tap("/EditorCanvas/Levels/Box/Close");
  tap("/EditorCanvas/TopBar/Back");
  frames(60);
  if (world_->activeSceneName() != "Menu") problem("the editor's back button did not lead home");
  tap("/MainMenuCanvas/SettingsButton");
  frames(90);
  stop("settings", {"/SettingsCanvas"});
  tap("/SettingsCanvas/Window/CloseButton");
  frames(90);
  tap("/MainMenuCanvas/PlayGroup/PlayButton");
  frames(90);
  const std::vector<std::string> select{"/LevelSelectCanvas"};
  stop("level-select-1", select);
  tap("/LevelSelectCanvas/NextButton");
  frames(90);
  stop("level-select-2", select);
  // Back to the first page, since Level1 on Page0 can be tapped only while that page is in view.
  tap("/LevelSelectCanvas/PrevButton");
  frames(90);
  tap("/LevelSelectCanvas/Viewport/Pager/Page0/Level1");
  frames(60);
  if (world_->activeSceneName() != "GamePlay") problem("the first level did not start");
  // The HUD parts are named one by one because /Canvas also holds the pause, reload and
  // level-complete windows, which have stops of their own.
  const std::vector<std::string> hud{"/Canvas/MinionsTextPanel", "/Canvas/ScorePanel",
                                     "/Canvas/DiamondsPanel",    "/Canvas/PauseButton",
                                     "/Canvas/JumpButton",       "/Canvas/JoystickHandler"};
  stop("play", hud);
  tap("/Canvas/PauseButton");
  frames(30);
  stop("pause", {"/Canvas/PauseWindow/Panel"});
  tap("/Canvas/PauseWindow/Panel/ControlsButton");
  frames(10);
  stop("pause-controls", {"/Canvas/PauseWindow/ControlsPanel"});
  tap("/Canvas/PauseWindow/ControlsPanel/BackButton");
  frames(10);
  tap("/Canvas/PauseWindow/Panel/ResumeButton");
  frames(30);

  // Looked up only now, with the level loaded and the pause window closed again; the remaining
  // windows are opened through it rather than by play.
  game::GameMaster* gm = master();
  if (!gm) {
    problem("no level controller");
    return problems_;
  }
  // The player's hit: time stands still and the reload window shows (without a real hit, so
  // the level stays as it is for the next stops).
  for (int diamonds : {0, 5}) {
    game::SaveData::of(*world_)->diamonds = diamonds;
    gm->reloadLevel->setActive(true);
    world_->time().setTimeScale(0);
    frames(10);
    stop("reload-" + std::to_string(diamonds), {"/Canvas/ReloadWindow/Panel"});
    gm->reloadLevel->setActive(false);
    // Time has to run again before the next stop, or the level would stay frozen behind it.
    world_->time().setTimeScale(1);
  }
  // Opens the window directly, without the level having been finished; two seconds let it settle.
  gm->ShowLC();
  frames(120);
  stop("level-complete", {"/Canvas/LevelComplete/Panel"});
  gm->rewardMult = true;  // the multiplier advert paid
  frames(120);
  stop("level-complete-credited", {"/Canvas/LevelComplete/Panel"});

  world_.reset();
  std::error_code ec;
  fs::remove_all(dir, ec);
  return problems_;
}

// Needs the run's pictures to be in `pictures` already. The reduced copies go into a "screens"
// folder beside the page, which links to them by relative path.
void writeGallery(const std::string& file, const std::string& pictures,
                  const std::vector<std::pair<std::string, std::vector<std::string>>>& results,
                  const std::vector<std::string>& stops) {
  const fs::path page(file);
  const fs::path folder = page.parent_path() / "screens";
  fs::create_directories(folder);
  std::ofstream out(page);
  out << "# Screens\n\n"
         "Written by `tools/layout-check`, which plays the game headless at each screen size "
         "below, the banner up, tapping through the menu, the level editor and its windows, the "
         "settings, the level select and a level with its windows. At every stop it checks that "
         "each control and HUD panel lies inside the usable area (the screen less the banner and "
         "the safe-area insets), that none overlap, that each control takes a tap at its centre "
         "and that every text fits its box. "
         "The pictures of every stop are in `build/layout/`; a few are kept here, reduced.\n\n"
         "Stops, landscape: ";
  for (std::size_t i = 0; i < stops.size(); ++i) out << (i ? ", " : "") << "`" << stops[i] << "`";
  out << ". Upright (412x915) the game is held behind the turn-your-phone prompt: the check "
         "looks for the prompt and the held game at the first two. The notched screen has "
         "safe-area insets of 132, 0, 132 and 63 pixels (left, top, right, bottom).\n\n"
         "| Screen | Stops | Result |\n|---|---|---|\n";
  for (const auto& [name, problems] : results)
    out << "| " << name << " | " << (name.rfind("412x915", 0) == 0 ? 2 : stops.size()) << " | "
        << (problems.empty() ? "pass" : std::to_string(problems.size()) + " problems") << " |\n";
  out << "\n";
  for (const char* pick : kGalleryPicks) {
    const std::string from = pictures + "/" + pick + ".png";
    const std::string to = (folder / (std::string(pick) + ".png")).string();
    std::string error;
    // A picture that cannot be read or written is reported and left off the page, for example when
    // only some sizes were played; the rest still appear.
    if (!layoutcheck::writeReduced(from, to, 640, error)) {
      std::fprintf(stderr, "layout-check: %s: %s\n", from.c_str(), error.c_str());
      continue;
    }
    out << "### " << pick << "\n\n![" << pick << "](screens/" << pick << ".png)\n\n";
  }
}

}  // namespace

// Plays the sizes one after another, each in a Check of its own. The exit status is 0 when all
// pass, 1 when a size has problems and 2 for bad arguments.
int main(int argc, char** argv) {
  std::string pictures, gallery;
  std::vector<Screen> screens(std::begin(kScreens), std::end(kScreens));
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--pictures" && i + 1 < argc) {
      pictures = argv[++i];
    } else if (a == "--gallery" && i + 1 < argc) {
      gallery = argv[++i];
    } else if (a == "--size" && i + 1 < argc) {
      Screen s{};
      // Both numbers must be read and be at least 16, so "800" or "800x10" is refused.
      if (std::sscanf(argv[++i], "%dx%d", &s.width, &s.height) != 2 || s.width < 16 ||
          s.height < 16) {
        std::fprintf(stderr, "layout-check: --size WIDTHxHEIGHT\n");
        return 2;
      }
      if (screens.size() == std::size(kScreens)) screens.clear();
      screens.push_back(s);
    } else {
      std::fprintf(stderr,
                   "usage: tumbix_layoutcheck [--size WxH]... [--pictures DIR] [--gallery FILE]\n");
      return 2;
    }
  }
  // The gallery is made from the pictures, so asking for it alone turns them on in the default
  // folder.
  if (!gallery.empty() && pictures.empty()) pictures = "build/layout";
  if (!pictures.empty()) fs::create_directories(pictures);
  // Lives until main returns, so the engine's log is captured throughout and the report stands
  // alone on the output.
  const eng::log::Capture quiet;
  // Types are registered once, ahead of the first world, because scenes are built from them.
  eng::registerEngineTypes();
  game::registerGameTypes();

  int failed = 0;
  std::vector<std::pair<std::string, std::vector<std::string>>> results;
  std::vector<std::string> stops;
  for (const Screen& s : screens) {
    Check check(s, pictures);
    const std::vector<std::string> problems = check.run();
    // The longest list is kept, so that the upright screen's two stops do not replace the full
    // landscape list on the gallery page.
    if (!s.width || check.stops().size() > stops.size()) stops = check.stops();
    std::printf("%-18s %2zu stops  %s\n", s.name().c_str(), check.stops().size(),
                problems.empty() ? "pass" : "FAIL");
    for (const std::string& p : problems) std::printf("    %s\n", p.c_str());
    // Counts screen sizes, not problems: a size with five findings adds one.
    failed += problems.empty() ? 0 : 1;
    results.emplace_back(s.name(), problems);
  }
  if (!gallery.empty()) writeGallery(gallery, pictures, results, stops);
  std::printf("%zu screen sizes, %d failed\n", screens.size(), failed);
  return failed ? 1 : 0;
}
