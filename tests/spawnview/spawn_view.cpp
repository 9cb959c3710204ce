/*
 * Plays the first kSeconds of one level and reports what the player sees there that lies under the
 * joystick, the jump button or their touch areas. check() sets up a Run with the screen, the
 * control settings and a banner before it loads the play scene, since the scene starts with them
 * in place. After each step it takes the camera anew and turns sprites and hit zones into screen
 * rectangles, to compare with those of the controls in the same pixels. levelList() gives the
 * names in the order of the index check() takes.
 */
#include "spawnview/spawn_view.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "engine/content/loader.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/platform/ads.h"
#include "engine/platform/clock.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/prefs.h"
#include "engine/register.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_system.h"
#include "game/followers/minion_behaviour.h"
#include "game/play/current_level.h"
#include "game/play/game_master.h"
#include "game/play/level_manager.h"
#include "game/player/on_screen_controls.h"
#include "game/progress/start_level.h"

namespace spawnview {

namespace fs = std::filesystem;
using eng::Rect;
using eng::SceneObject;
using eng::Vec2;
using eng::Vec3;

namespace {

constexpr float kFrame = 1.0f / 60;
// The sprites of the hint signs that teach a move.
constexpr const char* kSignSprites = "sprites/sign_";

// Parents come before their children, and an inactive or destroyed object hides everything below
// it. A return inside f ends the visit of that one object only; its children are still walked.
void walk(SceneObject& o, const std::function<void(SceneObject&)>& f) {
  if (o.destroyed() || !o.activeInHierarchy()) return;
  f(o);
  for (SceneObject* c : o.children()) walk(*c, f);
}

// Needs at least one point. The points may come in any order: (5,2) and (1,7) give (1,2)-(5,7), so
// turned or mirrored shapes need no special care.
Rect around(const Vec2* points, int n) {
  Rect r{points[0], points[0]};
  for (int i = 1; i < n; ++i) {
    r.min = {std::min(r.min.x, points[i].x), std::min(r.min.y, points[i].y)};
    r.max = {std::max(r.max.x, points[i].x), std::max(r.max.y, points[i].y)};
  }
  return r;
}

Rect joined(const Rect& a, const Rect& b) {
  return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y)},
          {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y)}};
}

bool overlaps(const Rect& a, const Rect& b) {
  // The overlap must exceed half a pixel on both axes: a left edge at 100 against a right edge at
  // 100.4 does not count, at 100.6 it does.
  constexpr float e = 0.5f;  // rectangles that only touch do not overlap
  return a.min.x < b.max.x - e && b.min.x < a.max.x - e && a.min.y < b.max.y - e &&
         b.min.y < a.max.y - e;
}

std::string show(const Rect& r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.0f,%.0f)-(%.0f,%.0f)", r.min.x, r.min.y, r.max.x, r.max.y);
  return buf;
}

// Callers rely on the sprite test here before they dereference s.sprite.
bool drawn(const eng::SpriteRenderer& s) {
  return s.isActiveAndEnabled() && s.sprite && s.color.a > 0;
}

bool drawsAnything(SceneObject& o) {
  bool any = false;
  walk(o, [&](SceneObject& d) {
    for (const auto& c : d.components()) {
      if (!c->isActiveAndEnabled()) continue;
      if (auto* s = dynamic_cast<eng::SpriteRenderer*>(c.get()); s && drawn(*s)) any = true;
      // Lines and particle systems count as drawn whenever they are enabled, whether or not they
      // show something at this moment.
      if (dynamic_cast<eng::LineRenderer*>(c.get()) || dynamic_cast<eng::ParticleSystem*>(c.get()))
        any = true;
    }
  });
  return any;
}

// A hit zone: a trigger whose touch hits the player.
bool hits(const eng::Collider& c) {
  // The tag is read from the collider's own object; a tag on its parent does not count.
  const SceneObject& o = c.object();
  return c.trigger && c.isActiveAndEnabled() &&
         (o.compareTag("Enemy") || o.compareTag("SteamPipe"));
}

// What the player sees of the level, on screen.
class View {
 public:
  // Keeps a reference to the camera, so a View must not outlive it; check() makes a new one after
  // each step.
  View(const eng::Camera& camera, Vec2 screen) : camera_(camera), screen_(screen) {}

  Rect sprite(const eng::SpriteRenderer& s) const {
    const SceneObject& o = s.object();
    // A size set on the renderer wins over the sprite's own. The pivot is a fraction of that size:
    // a 2 by 4 sprite with pivot (0.5,0.5) spans (-1,-2) to (1,2) before the transform.
    const Vec2 size = s.size.x != 0 || s.size.y != 0 ? s.size : s.sprite->worldSize();
    const Vec2 pivot = s.sprite->pivot;
    const Vec2 lo{-pivot.x * size.x, -pivot.y * size.y};
    const Vec2 hi{lo.x + size.x, lo.y + size.y};
    // All four corners are needed, because on a rotated object any of them can be the outermost.
    const Vec2 corners[4] = {
        at(o.transformPoint({lo.x, lo.y, 0})), at(o.transformPoint({lo.x, hi.y, 0})),
        at(o.transformPoint({hi.x, hi.y, 0})), at(o.transformPoint({hi.x, lo.y, 0}))};
    return around(corners, 4);
  }
  Rect collider(const eng::Collider& c) const {
    const Vec2 m = c.worldCenter(), h = c.worldHalfSize();
    const Vec2 corners[2] = {at({m.x - h.x, m.y - h.y, 0}), at({m.x + h.x, m.y + h.y, 0})};
    return around(corners, 2);
  }
  // The sprites drawn at and below `o`, joined to `box`; false when there are none.
  bool sprites(SceneObject& o, Rect& box) const {
    bool any = false;
    walk(o, [&](SceneObject& d) {
      for (const auto& c : d.components())
        if (auto* s = dynamic_cast<eng::SpriteRenderer*>(c.get()); s && drawn(*s)) {
          // The first sprite replaces whatever the caller had in the box, so an empty starting box
          // at the origin never stretches the result.
          box = any ? joined(box, sprite(*s)) : sprite(*s);
          any = true;
        }
    });
    return any;
  }

 private:
  Vec2 at(Vec3 world) const { return camera_.worldToScreen(world, screen_); }
  const eng::Camera& camera_;
  Vec2 screen_;
};

struct Thing {
  std::string what;  // "Wobblet /path"
  Rect box;
};

// The level's Wobblets, hazards (kill zones aside) and hint signs as they show now.
std::vector<Thing> thingsInView(SceneObject& level, const View& view) {
  std::vector<Thing> out;
  for (SceneObject* prop : level.children()) {
    if (prop->destroyed() || !prop->activeInHierarchy()) continue;
    // A kill zone is a hit zone with nothing drawn for it: the player never sees it.
    const bool killZone = !drawsAnything(*prop);
    // The kill zone question is settled for the whole prop: an undrawn trigger still counts as a
    // hazard when something else in the same prop is drawn.
    walk(*prop, [&](SceneObject& o) {
      if (o.find<game::MinionBehaviour>()) {
        Rect box{};
        if (view.sprites(o, box)) out.push_back({"Wobblet " + o.path(), box});
        return;
      }
      for (const auto& c : o.components()) {
        if (auto* s = dynamic_cast<eng::SpriteRenderer*>(c.get());
            s && drawn(*s) && s->sprite->path.rfind(kSignSprites, 0) == 0)
          out.push_back({"hint sign " + o.path(), view.sprite(*s)});
        if (auto* col = dynamic_cast<eng::Collider*>(c.get()); col && hits(*col) && !killZone) {
          // What hurts and what shows it.
          Rect box = view.collider(*col);
          // Joined into one rectangle: a zone from x 10 to 20 with sprites from 15 to 40 gives 10
          // to 40.
          Rect shown{};
          if (view.sprites(o, shown)) box = joined(box, shown);
          out.push_back({"hazard " + o.path(), box});
        }
      }
    });
  }
  return out;
}

struct Control {
  std::string what;  // "the jump button", "the jump button's touch area"
  Rect box;
};

// The object must have a UiRect, which controlsOnScreen() tests first. Its world corners are used
// as screen pixels directly, with no camera between.
Rect screenRect(const SceneObject& o) {
  Vec3 c[4];
  o.find<eng::UiRect>()->worldCorners(c);
  const Vec2 corners[4] = {c[0].xy(), c[1].xy(), c[2].xy(), c[3].xy()};
  return around(corners, 4);
}

// A control that is missing is left out. The touch area is listed apart from the picture, so a
// report tells which of the two covers the thing.
std::vector<Control> controlsOnScreen(const game::OnScreenControls& controls) {
  std::vector<Control> out;
  const std::pair<const SceneObject*, const char*> both[] = {
      {controls.joystick.get(), "the joystick"}, {controls.jumpButton.get(), "the jump button"}};
  for (const auto& [o, name] : both) {
    if (!o || !o->find<eng::UiRect>()) continue;
    out.push_back({name, screenRect(*o)});
    const SceneObject* area = o->findChild("TouchArea");
    if (area && area->find<eng::UiRect>())
      out.push_back({std::string(name) + "'s touch area", screenRect(*area)});
  }
  return out;
}

// A camera tagged MainCamera beats an untagged one wherever it stands in the walk; the first
// camera found serves when none is tagged. Null when no camera is active.
const eng::Camera* mainCamera(eng::World& w) {
  const eng::Camera* first = nullptr;
  for (SceneObject* root : w.roots())
    walk(*root, [&](SceneObject& o) {
      const eng::Camera* c = o.find<eng::Camera>();
      if (!c) return;
      if (o.compareTag("MainCamera") || !first) first = c;
    });
  return first;
}

// A world over a data folder of its own, with the control settings stored.
class Run {
 public:
  explicit Run(const layoutcheck::Screen& screen, const game::ControlSettings& settings) {
    char tmpl[] = "/tmp/tumbix-spawnview-XXXXXX";
    if (::mkdtemp(tmpl)) dir_ = tmpl;
    world_ = std::make_unique<eng::World>();
    // The data folder is set before the settings are stored, so that they go to this run's folder.
    eng::platform::Folders::of(*world_).setData(dir_);
    eng::platform::Clock::of(*world_).setDate("20261224");
    eng::content::installSceneBuilder(*world_);
    eng::installEngineSystems(*world_, eng::EngineOptions{});
    settings.store(eng::platform::Prefs::of(*world_));
    eng::Input::of(*world_)->setScreenSize(
        {static_cast<float>(screen.width), static_cast<float>(screen.height)});
    eng::UiSystem::of(*world_)->setSafeInsets(screen.insets);
  }
  // The world goes first, so nothing in it still uses the folder when that is deleted. The error
  // code keeps a failed removal from throwing out of the destructor.
  ~Run() {
    world_.reset();
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  eng::World& world() { return *world_; }

 private:
  std::string dir_;
  std::unique_ptr<eng::World> world_;
};

}  // namespace

std::vector<std::string> levelList() {
  Run run({1280, 720}, {});
  std::vector<std::string> out;
  if (!run.world().loadSceneNow("GamePlay")) return out;
  if (const auto* lm = run.world().findComponent<game::LevelManager>())
    for (const auto& t : lm->level) {
      // An empty slot keeps its place under an empty name, so that positions stay valid as level
      // indices. Only the part after the last slash is kept; without a slash, npos + 1 is 0 and
      // the whole name stays.
      const std::string n = t ? t->name() : "";
      out.push_back(n.substr(n.rfind('/') + 1));
    }
  return out;
}

// A filled error means the level could not be judged; the early returns also drop the problems
// found up to then.
Result check(int level, const std::string& name, const layoutcheck::Screen& screen,
             const Controls& controls) {
  const std::string where = name + " at " + screen.name() + " with the " + controls.name + ": ";
  Run run(screen, controls.settings);
  eng::World& w = run.world();
  // The banner shows from the frame after its load, as the house network delivers it.
  auto banner = eng::platform::Ads::of(w)->network().createBanner(
      "spawn-view", eng::platform::AdSize::SmartBanner, eng::platform::AdPosition::Top);
  if (banner) banner->load({});
  game::setStartLevel(w, level);
  if (!w.loadSceneNow("GamePlay")) return {where + "the play scene does not load", {}};
  auto* gm = game::levelController(w);
  const auto* onScreen = w.findComponent<game::OnScreenControls>();
  if (!gm || !onScreen) return {where + "no level controller or no on-screen controls", {}};
  const Vec2 size{static_cast<float>(screen.width), static_cast<float>(screen.height)};

  Result result;
  std::vector<std::string>& problems = result.problems;
  std::set<std::string> told;
  bool bannerSeen = false;
  // Adding a half rounds to the nearest frame; a quotient just under 120 would otherwise be cut to
  // 119.
  const int frames = static_cast<int>(kSeconds / kFrame + 0.5f);
  for (int f = 1; f <= frames; ++f) {
    w.frame(kFrame);
    // Once seen is enough: the banner counts as shown when the top of the usable area drops below
    // the screen's height.
    bannerSeen = bannerSeen || eng::UiSystem::of(w)->usableArea().max.y < size.y;
    const eng::Camera* camera = mainCamera(w);
    if (!gm->curLevel || !camera) return {where + "no level or no camera", {}};
    const View view(*camera, size);
    const std::vector<Control> under = controlsOnScreen(*onScreen);
    for (const Thing& t : thingsInView(*gm->curLevel, view))
      for (const Control& c : under) {
        // The pair is stored only once it overlaps, as the insert is not reached before that. Each
        // later overlap of the same pair fails the insert, so the report gives the first time
        // only.
        if (!overlaps(t.box, c.box) || !told.insert(t.what + c.what).second) continue;
        char when[32];
        std::snprintf(when, sizeof when, " at %.2f s", f * kFrame);
        problems.push_back(where + t.what + " " + show(t.box) + " lies under " + c.what + " " +
                           show(c.box) + when);
      }
  }
  // Without the banner the layout was not the one to be checked, so even a run with no problems
  // ends as an error.
  if (!bannerSeen) result.error = where + "the banner never showed";
  return result;
}

}  // namespace spawnview
