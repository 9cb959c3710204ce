#include "game/making/plan_check.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "game/making/prop_kinds.h"
#include "game/making/reach_estimate.h"

namespace game::making {

namespace {

namespace lc = levelcheck;

constexpr float kWorld = 0.01f;  // level units to world units

// Heights in level units from the bottom of a thing's cell, as level_writer.cpp places them.
constexpr float kCreatureLift = 45, kPortalLift = 135, kSpawnLift = 60;
// The play scene's camera: it holds height 0, or 8 for a player at or above 420 (docs/levels.md).
constexpr float kMaxPosUp = 420, kHighView = 8, kViewHalfHeight = 5;
constexpr float kSpringLaunch = 8;  // the player's jump height 4 times its spring height 2
constexpr float kTurboSpeedUp = 2.5f;

float worldX(Cell c) { return (static_cast<float>(c.col) + 0.5f) * kCell * kWorld; }
float bottomOf(int row) { return static_cast<float>(kGridBottom + row * kCell) * kWorld; }

// A rectangle of cells in world units.
lc::Box cells(int c0, int c1, int r0, int r1) {
  const float x0 = static_cast<float>(c0), x1 = static_cast<float>(c1);
  const float y0 = bottomOf(r0), y1 = bottomOf(r1);
  return {{(x0 + x1) / 2, (y0 + y1) / 2}, {(x1 - x0) / 2, (y1 - y0) / 2}};
}

void addPropShape(const Prop& p, lc::LevelShape& shape) {
  const PropKind& k = propKinds()[static_cast<std::size_t>(p.kind)];
  const std::string t = k.templ;
  const float x = worldX(p.at), floor = bottomOf(p.at.row);
  const float root = floor + static_cast<float>(k.lift) * kWorld;
  const float half = 1.45f;  // a moving platform's half width
  if (t == "Spring") {
    shape.gadgets.push_back({{x, root + 0.25f}, {0.5f, 0.25f}, {x, root}, kSpringLaunch});
  } else if (t == "TurboZone") {
    shape.gadgets.push_back({{x, floor + 0.7f},
                             {1.2f, 0.7f},
                             {x + 1.2f, floor},
                             shape.moves.jumpHeight / 2,
                             shape.moves.runSpeed * kTurboSpeedUp});
  } else if (t == "TeleportPad") {
    const float to = x + static_cast<float>(p.values[0]) * k.fields[0].scale * kWorld;
    shape.gadgets.push_back({{x, root}, {0.45f, 0.5f}, {to, root}});
    shape.gadgets.push_back({{to, root}, {0.45f, 0.5f}, {x, root}});
  } else if (t == "MovingPlatform") {
    shape.surfaces.push_back({x - 3 - half, x + 3 + half, root + 0.3f});
  } else if (t == "PingPongPlatform") {
    const float reach = static_cast<float>(p.values[0]) * k.fields[0].scale * kWorld;
    shape.surfaces.push_back({x - reach - half, x + reach + half, root + 0.3f});
  } else if (t == "MovingPlatformLoop") {
    // Round a loop 500 across and 320 up: its bottom, its top and standing places up its sides.
    shape.surfaces.push_back({x - 2.5f - half, x + 2.5f + half, root + 0.3f});
    shape.surfaces.push_back({x - 2.5f - half, x + 2.5f + half, root + 3.5f});
    for (float dy = 0.5f; dy < 3.2f; dy += 0.5f)
      for (float side : {-2.5f, 2.5f})
        shape.surfaces.push_back({x + side - half, x + side + half, root + 0.3f + dy});
  } else if (t == "MovingPlatformLift") {
    // It carries the player up 450: a standing place every half unit of the way.
    for (float dy = 0; dy <= 4.5f; dy += 0.5f)
      shape.surfaces.push_back({x - half, x + half, root + 0.3f + dy});
  }
}

}  // namespace

std::vector<Mark> checkPlan(const LevelPlan& p) {
  std::vector<Mark> marks;
  lc::LevelShape shape;
  // Standing surfaces: the tops of ground runs with open air above.
  for (int r = 0; r < p.rows; ++r)
    for (int c = 0; c < p.columns;) {
      auto open = [&](int col) {
        return p.at({col, r}) == Tile::Ground && p.at({col, r + 1}) != Tile::Ground;
      };
      if (!open(c)) {
        ++c;
        continue;
      }
      int e = c;
      while (e < p.columns && open(e)) ++e;
      shape.surfaces.push_back({static_cast<float>(c), static_cast<float>(e), bottomOf(r + 1)});
      c = e;
    }
  for (const Prop& prop : p.props) addPropShape(prop, shape);
  shape.spawn = {worldX(p.spawn), bottomOf(p.spawn.row) + kSpawnLift * kWorld};

  std::vector<lc::Target> targets;
  for (std::size_t i = 0; i < p.creatures.size(); ++i)
    targets.push_back(
        {std::to_string(i),
         {worldX(p.creatures[i]), bottomOf(p.creatures[i].row) + kCreatureLift * kWorld},
         {0.3f, 0.3f}});
  targets.push_back(
      {"portal", {worldX(p.portal), bottomOf(p.portal.row) + kPortalLift * kWorld}, {0.55f, 1.0f}});
  for (const std::string& t : lc::unreachable(shape, targets)) {
    if (t == "portal")
      marks.push_back({p.portal, "the portal is out of reach from the start"});
    else {
      const std::size_t i = std::stoul(t);
      marks.push_back(
          {p.creatures[i], "Wobblet " + std::to_string(i + 1) + " is out of reach from the start"});
    }
  }

  // Falls: the ground and the kill zones must close the level below the start.
  std::vector<lc::Box> catchers;
  for (int r = 0; r < p.rows; ++r)
    for (int c = 0; c < p.columns; ++c)
      if (p.at({c, r}) != Tile::Empty) catchers.push_back(cells(c, c + 1, r, r + 1));
  // A monster pit's gap ends every fall into it: its monster or the abyss under it.
  for (const Prop& prop : p.props)
    if (std::string_view(propKinds()[static_cast<std::size_t>(prop.kind)].templ) == "MonsterPit")
      catchers.push_back(cells(prop.at.col - 1, prop.at.col + 2, 0, prop.at.row));
  const float feet = shape.spawn.y - shape.moves.halfHeight;
  for (const lc::Span& s :
       lc::openFalls(catchers, 0, static_cast<float>(p.columns), feet, 2 * shape.moves.halfWidth)) {
    const int col = std::clamp(static_cast<int>((s.x0 + s.x1) / 2), 0, p.columns - 1);
    marks.push_back({{col, 0}, "a fall here leaves the level without a hit: add a kill zone"});
  }

  // The view at the start, on a 16:9 screen (108 UI units to a world unit): the camera centred
  // on the spawn across, at its fixed height up and down, the controls in the bottom corners.
  const float spawnLocal = static_cast<float>(kGridBottom + p.spawn.row * kCell) + kSpawnLift;
  float camY = spawnLocal >= kMaxPosUp ? kHighView : 0;
  if (p.freeView) camY = spawnLocal >= 0 ? shape.spawn.y + 0.8f : 0;
  if (std::fabs(shape.spawn.y - camY) > kViewHalfHeight - shape.moves.halfHeight)
    marks.push_back({p.spawn, "the start is out of the camera's view"});
  struct Control {
    const char* name;
    float x0, x1, y0, y1;  // UI units of the 1920 x 1080 screen
  };
  const Control controls[] = {{"the joystick", 110, 430, 110, 430},
                              {"the jump button", 1540, 1800, 120, 380}};
  auto covered = [&](float x, float y) -> const char* {
    for (const Control& c : controls) {
      const float sx = 960 + (x - shape.spawn.x) * 108, sy = (y - camY + kViewHalfHeight) * 108;
      if (sx >= c.x0 && sx <= c.x1 && sy >= c.y0 && sy <= c.y1) return c.name;
    }
    return nullptr;
  };
  auto check = [&](Cell c, float lift, const std::string& what) {
    if (const char* by = covered(worldX(c), bottomOf(c.row) + lift * kWorld))
      marks.push_back({c, std::string(by) + " hides " + what + " at the start"});
  };
  for (std::size_t i = 0; i < p.creatures.size(); ++i)
    check(p.creatures[i], kCreatureLift, "Wobblet " + std::to_string(i + 1));
  check(p.portal, kPortalLift, "the portal");
  for (const Prop& prop : p.props)
    check(prop.at, static_cast<float>(propKinds()[static_cast<std::size_t>(prop.kind)].lift),
          std::string("a ") + propKinds()[static_cast<std::size_t>(prop.kind)].label);
  return marks;
}

}  // namespace game::making
