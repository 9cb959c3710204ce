/*
 * Turns a plan into the JSON of a playable level. Tiles are merged into rectangles, which become
 * ground blocks with one collider each and kill zones; walls, backdrop, props, portal and
 * creatures are placed around them as named children. The root's components then refer to the
 * portal and creatures by those names, so the names have to agree on both sides. The theme and
 * prop kinds are used as indexes directly, so the plan should be one that planProblem() accepts.
 */
#include "game/making/level_writer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "game/making/prop_kinds.h"
#include "game/making/share_code.h"
#include "game/making/themes.h"

namespace game::making {

using nlohmann::json;

namespace {

constexpr float kSeam = 4;    // tiles overlap so their anti-aliased edges leave no gaps
constexpr int kOutside = 14;  // columns of ground past each end wall, which the camera shows
constexpr float kSky = 2000;  // the end walls reach this far above the grid
constexpr const char* kWobbletColours[] = {"blue", "pink", "lime"};

// Keeps two decimals: 3.14159 becomes 3.14.
float rounded(float v) { return std::round(v * 100) / 100; }
json vec(float x, float y) { return json::array({rounded(x), rounded(y)}); }

json sprite(const std::string& path, float w, float h, int order,
            const std::array<float, 4>* color = nullptr) {
  json c = {
      {"type", "SpriteRenderer"}, {"sprite", path}, {"size", vec(w, h)}, {"sortOrder", order}};
  if (color && (*color)[0] * (*color)[1] * (*color)[2] * (*color)[3] != 1)
    c["color"] = json::array({(*color)[0], (*color)[1], (*color)[2], (*color)[3]});
  return c;
}

// The grid widened by kOutside columns each side that repeat the end columns, so the ground runs
// on past the walls as far as the camera looks.
struct Wide {
  // A reference, so the plan has to outlive this view of it.
  const LevelPlan& p;
  Tile at(int col, int row) const {
    // Rows are not repeated as columns are: above and below the grid counts as open, so the bottom
    // row is treated as having air under it.
    if (row < 0 || row >= p.rows) return Tile::Empty;
    return p.at({std::clamp(col, 0, p.columns - 1), row});
  }
  // A 40-column plan runs from -14 up to, but not including, 54: 68 columns.
  int first() const { return -kOutside; }
  int last() const { return p.columns + kOutside; }  // one past
};

// The upper bounds are one past the last cell, so a single cell {2, 3} is {2, 3, 3, 4}.
struct Rect {
  int col0, col1, row0, row1;  // columns [col0, col1), rows [row0, row1)
};

// Cells of one tile kind merged into rectangles: a run along the top row of the rectangle,
// taken as far down as the same run stays filled.
std::vector<Rect> rectangles(const Wide& w, Tile kind) {
  const int width = w.last() - w.first();
  // Cells already in a rectangle. Columns start below zero, so the index subtracts first(): column
  // -14 of row 0 is entry 0.
  std::vector<bool> used(static_cast<std::size_t>(width * w.p.rows), false);
  auto free = [&](int c, int r) {
    return w.at(c, r) == kind && !used[static_cast<std::size_t>(r * width + c - w.first())];
  };
  std::vector<Rect> out;
  // Goes from the top row down, so each rectangle's run is found at its highest row. A fresh
  // plan's ground gives a single rectangle, columns -14 to 54 and rows 0 to 6.
  for (int r = w.p.rows - 1; r >= 0; --r)
    for (int c = w.first(); c < w.last(); ++c) {
      if (!free(c, r)) continue;
      int c1 = c;
      while (c1 < w.last() && free(c1, r)) ++c1;
      int r0 = r;
      // The whole run has to be free for the rectangle to grow down a row. One hole stops it, and
      // the cells beside the hole go into later rectangles.
      auto rowFree = [&](int row) {
        for (int x = c; x < c1; ++x)
          if (!free(x, row)) return false;
        return true;
      };
      while (r0 > 0 && rowFree(r0 - 1)) --r0;
      // Marking the cells keeps them out of later rectangles, so colliders of one kind do not
      // overlap.
      for (int y = r0; y <= r; ++y)
        for (int x = c; x < c1; ++x)
          used[static_cast<std::size_t>(y * width + x - w.first())] = true;
      out.push_back({c, c1, r0, r + 1});
      // The loop's own ++c then carries on at c1, just past the run.
      c = c1 - 1;
    }
  return out;
}

// One ground block: its collider, and the theme's tiles for each of its cells: the surface where
// open air is above, fill below it, caps and cliff sides at open ends, a rim under open air.
json groundBlock(const Wide& w, const Theme& theme, const Rect& b, int index) {
  const float x0 = cellLeft(b.col0), x1 = cellLeft(b.col1);
  const float y0 = cellBottom(b.row0), y1 = cellBottom(b.row1);
  const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  json children = json::array();
  // Children are placed relative to the block, whose position is its centre, so the centre is
  // subtracted here and callers pass level coordinates.
  auto add = [&](const std::string& name, float x, float y, json spr) {
    children.push_back({{"name", name}, {"position", vec(x - cx, y - cy)}, {"components", {spr}}});
  };
  const float cell = static_cast<float>(kCell);
  for (int r = b.row0; r < b.row1; ++r)
    for (int c = b.col0; c < b.col1; ++c) {
      // The offset within the block keeps the names of its children apart.
      const std::string at = std::to_string(c - b.col0) + "_" + std::to_string(r - b.row0);
      const float left = cellLeft(c), bottom = cellBottom(r), top = bottom + cell;
      // Neighbours are looked up in the whole grid, not in this block, so where two blocks touch
      // there is no surface or cliff between them. A kill tile counts as open.
      const bool surface = w.at(c, r + 1) != Tile::Ground;
      const bool below = w.at(c, r - 1) == Tile::Ground;
      // A surface tile reaches 170 into the earth: less where the cell has none under it.
      const float deep = below ? 200 : 130, mid = top + 30 - deep / 2;
      // The fill gets a lower sort order than the surface, because the surface tile above reaches
      // into its cell.
      if (surface)
        add("Top" + at, left + cell / 2, mid,
            sprite(groundTile(theme, "top"), cell + kSeam, deep, 0));
      else
        add("Fill" + at, left + cell / 2, bottom + cell / 2,
            sprite(groundTile(theme, "fill"), cell + kSeam, cell + kSeam, -1));
      // Side 0 is left and side 1 is right. Each edge sprite is 80 wide and centred 20 inside the
      // cell's edge, so it sticks out 20 past it.
      for (int side = 0; side < 2; ++side) {
        const int step = side == 0 ? -1 : 1;
        // The grid repeats its end columns, so the far ends of the widened ground find ground
        // beside them and get no cliff.
        if (w.at(c + step, r) == Tile::Ground) continue;
        const float x = side == 0 ? left + 20 : left + cell - 20;
        const char* name = side == 0 ? "left" : "right";
        if (surface)
          add(std::string("Cap_") + name + at, x, mid,
              sprite(groundTile(theme, name), 80, deep, 1));
        else
          add(std::string("Side_") + name + at, x, bottom + cell / 2,
              sprite(groundTile(theme, side == 0 ? "side_left" : "side_right"), 80, cell + kSeam,
                     0));
      }
      // The rim is 60 high and centred on the cell's bottom edge, half in and half out. A surface
      // cell with air below gets none.
      if (!below && !surface)
        add("Under" + at, left + cell / 2, bottom,
            sprite(groundTile(theme, "under"), cell + kSeam, 60, 0));
    }
  // The collider covers the cells exactly; the seam overlap and the overhanging edges are only
  // drawn.
  return {{"name", "Ground" + std::to_string(index)},
          {"position", vec(cx, cy)},
          {"components", {{{"type", "BoxCollider"}, {"size", vec(x1 - x0, y1 - y0)}}}},
          {"children", children}};
}

json backdrop(const LevelPlan& p, const Theme& theme) {
  json kids = json::array();
  const float right = cellLeft(p.columns);
  for (const BackdropLayer& l : theme.layers) {
    int i = 0;
    // Each layer repeats from 1300 before the grid to 1300 past its right end. The step has to be
    // above zero for the loop to end.
    for (float x = -1300; x < right + 1300; x += l.step, ++i)
      kids.push_back({{"name", l.name + std::to_string(i)},
                      {"position", vec(x, l.y)},
                      {"components", {sprite(l.sprite, l.width, l.height, l.order, &l.color)}}});
  }
  // Clouds at a steady, uneven spacing: the same plan always draws the same sky.
  int i = 0;
  // The gap is worked out from i before it goes up: 700, then 700 + 337, then 700 + 174. The
  // clouds therefore stand at -600, 100, 1137 and 2011.
  for (float x = -600; x < right + 600; x += 700 + static_cast<float>((i * 337) % 500), ++i) {
    // Sizes cycle from 0.8 to 1.3 over six clouds, while the heights cycle over three.
    const float s = 0.8f + static_cast<float>((i * 7) % 6) / 10;
    kids.push_back(
        {{"name", "Cloud" + std::to_string(i)},
         {"position", vec(x, theme.cloudHeights[static_cast<std::size_t>(i % 3)])},
         {"components", {sprite(theme.cloud, 256 * s, 128 * s, -35, &theme.cloudColor)}}});
  }
  return {{"name", "Backdrop"}, {"children", kids}};
}

// The highest ground top of a column, or the grid's bottom.
float surfaceOf(const LevelPlan& p, int col) {
  for (int r = p.rows - 1; r >= 0; --r)
    if (p.at({col, r}) == Tile::Ground) return cellBottom(r + 1);
  // A column without ground, even one with kill tiles, counts as level with the grid's bottom.
  return cellBottom(0);
}

json wall(const LevelPlan& p, const Theme& theme, bool right) {
  // The wall is 100 wide and its centre 50 outside the grid, so its inner face lies on the grid's
  // edge.
  const float x = right ? cellLeft(p.columns) + 50 : -50;
  // Reaches 600 below the grid as well, so there is no way round underneath.
  const float bottom = cellBottom(0) - 600, top = cellBottom(p.rows) + kSky;
  const float cy = (bottom + top) / 2;
  // The tree is 340 high and centred 170 above this surface, so its foot stands on the end
  // column's ground. Subtracting cy makes its position relative to the wall.
  const float surface = surfaceOf(p, right ? p.columns - 1 : 0);
  return {{"name", right ? "WallRight" : "WallLeft"},
          {"position", vec(x, cy)},
          {"components", {{{"type", "BoxCollider"}, {"size", vec(100, top - bottom)}}}},
          {"children",
           {{{"name", "Tree"},
             {"position", vec(0, surface + 170 - cy)},
             {"components", {sprite(theme.wall, 240, 340, 3)}}}}}};
}

json instance(const std::string& templ, const std::string& name, float x, float y) {
  return {{"instance", templ}, {"name", name}, {"position", vec(x, y)}};
}

float centreX(Cell c) { return cellLeft(c.col) + kCell / 2.0f; }

// Writes one prop as a template instance, with overrides set from its values. What each value
// means depends on the template, so the field numbers here have to follow the order of the kind's
// fields.
void addProp(json& out, const Prop& prop, int index) {
  const PropKind& k = propKinds()[static_cast<std::size_t>(prop.kind)];
  const float x = centreX(prop.at), y = cellBottom(prop.at.row) + static_cast<float>(k.lift);
  const std::string n = std::to_string(index);
  const auto v = [&](int f) { return prop.values[static_cast<std::size_t>(f)]; };
  // Plans hold whole-number steps and the kind's scale turns them into level values: a step of 3
  // at a scale of 0.5 gives 1.5.
  const auto scaled = [&](int f) { return rounded(static_cast<float>(v(f)) * k.fields[f].scale); };
  const std::string templ = k.templ;
  json o = instance(templ, templ + n, x, y);
  if (templ == "SteamPipe") {
    o["overrides"] = {{"SteamPipe", {{"delay", scaled(0)}}}};
  } else if (templ == "ElectricBarrier") {
    o["overrides"] = {{"Electricity", {{"inv", v(0) != 0}}}};
  } else if (templ == "Press") {
    // The second value is inverted: 0 writes down as true, anything else as false.
    o["overrides"] = {{"Head:Press", {{"speedDown", v(0)}, {"down", v(1) == 0}}}};
  } else if (templ == "PingPongPlatform") {
    // The platform moves evenly about its placed cell, from -reach to +reach.
    const float reach = scaled(0);
    o["overrides"] = {{"Platform:BounceMovement1",
                       {{"pos", json::array({-reach, 0, 0})},
                        {"pos2", json::array({reach, 0, 0})},
                        {"speed", scaled(1)}}}};
  } else if (templ == "Pendulum") {
    // The same value is used with both signs, so the arm swings equally far to each side.
    const float a = scaled(0);
    o["overrides"] = {{"Arm:PingPongRot",
                       {{"pos", json::array({0, 0, -a})},
                        {"pos2", json::array({0, 0, a})},
                        {"speed", scaled(1)}}}};
  } else if (templ == "Snake") {
    // With 0 the template is used as it is. Otherwise the snake is mirrored and its venom template
    // changed along with it, so that both fit the same direction.
    if (v(0) != 0) {
      o["scale"] = json::array({-1, 1, 1});
      o["overrides"] = {{"Snake", {{"venomTemplate", "VenomRight"}}}};
    }
  } else if (templ == "TeleportPad") {
    // A pair: this pad and its partner `Distance` to the right, each sending to the other.
    json a = instance(templ, "PadA" + n, x, y), b = instance(templ, "PadB" + n, x + scaled(0), y);
    // The pads find each other by name as siblings, and the prop's number in both names keeps
    // several pairs apart.
    a["overrides"] = {{"Teleport", {{"tp2", "../PadB" + n}}}};
    b["overrides"] = {{"Teleport", {{"tp2", "../PadA" + n}}}};
    out.push_back(a);
    out.push_back(b);
    // Both pads are already added, so the single instance made above is dropped.
    return;
  } else if (templ == "MovingPlatform" || templ == "MovingPlatformLift" ||
             templ == "MovingPlatformLoop") {
    o["overrides"] = {{"Platform:FollowPath", {{"Speed", scaled(0)}}}};
  } else if (templ == "DronePatrol") {
    // The drone flies its own path of the level, to and fro: across to the right, or up.
    const float reach = scaled(0);
    // The drone refers to its path by this name as a sibling, so the number keeps each drone on
    // its own path.
    const std::string path = "Drone" + n + "Path";
    out.push_back(
        {{"name", path},
         {"components",
          {{{"type", "MovementPath"},
            {"PathType", 0},
            {"PathSequence", json::array({"P0", "P1"})}}}},
         {"children",
          {{{"name", "P0"}, {"position", vec(x, y)}},
           {{"name", "P1"}, {"position", v(1) != 0 ? vec(x, y + reach) : vec(x + reach, y)}}}}});
    // Made again only to name it "Drone" plus the number instead of after its template.
    o = instance(templ, "Drone" + n, x, y);
    o["overrides"] = {{"FollowPath", {{"MyPath", "../" + path}, {"Speed", scaled(2)}}}};
  }
  out.push_back(o);
}

}  // namespace

json writeLevel(const LevelPlan& p) {
  const Theme& theme = themes()[static_cast<std::size_t>(p.theme)];
  const Wide wide{p};
  // json::array makes this a list even with its single element; the rest is appended to it.
  json children = json::array({backdrop(p, theme)});
  int index = 0;
  for (const Rect& b : rectangles(wide, Tile::Ground))
    children.push_back(groundBlock(wide, theme, b, ++index));
  children.push_back(wall(p, theme, false));
  children.push_back(wall(p, theme, true));
  // Kill zones stay within the grid: outside it the walls keep the player in.
  index = 0;
  for (const Rect& k : rectangles(wide, Tile::Kill)) {
    // A zone touching the left edge comes out of the widened grid starting at column -14; it is
    // cut to start at 0, and likewise at the right end.
    const int c0 = std::max(k.col0, 0), c1 = std::min(k.col1, p.columns);
    if (c0 >= c1) continue;
    const float x0 = cellLeft(c0), x1 = cellLeft(c1);
    const float y0 = cellBottom(k.row0), y1 = cellBottom(k.row1);
    json z =
        instance("KillZone", "KillZone" + std::to_string(++index), (x0 + x1) / 2, (y0 + y1) / 2);
    z["overrides"] = {{"BoxCollider", {{"size", vec(x1 - x0, y1 - y0)}}}};
    children.push_back(z);
  }
  // Props are numbered from 1, as in planProblem()'s messages.
  for (std::size_t i = 0; i < p.props.size(); ++i)
    addProp(children, p.props[i], static_cast<int>(i) + 1);
  // The name matters: the creatures' targets and the MinionsList below both refer to "Portal".
  children.push_back(
      instance("Portal", "Portal", centreX(p.portal), cellBottom(p.portal.row) + 135));
  json minions = json::array();
  for (std::size_t i = 0; i < p.creatures.size(); ++i) {
    const Cell c = p.creatures[i];
    // The same name, "W1" and up, goes on the child and into the minions list, which is how the
    // list refers to it.
    std::string name = "W";
    name += std::to_string(i + 1);
    json w = instance("Wobblet", name, centreX(c), cellBottom(c.row) + 45);
    // Colours repeat every three creatures, so the fourth is blue again like the first.
    w["overrides"] = {
        {"SpriteRenderer",
         {{"sprite", std::string("sprites/wobblet_") + kWobbletColours[i % 3] + ".svg"}}},
        {"FinishFollow", {{"target", "../Portal/Centre"}}}};
    children.push_back(w);
    minions.push_back(name);
  }
  const auto& bg = theme.background;
  json list = {{"type", "MinionsList"},
               {"portal", "Portal"},
               {"minions", minions},
               {"playerSpawnPos", json::array({centreX(p.spawn), cellBottom(p.spawn.row) + 60, 0})},
               {"bgCol", json::array({bg[0], bg[1], bg[2], bg[3]})}};
  if (p.freeView) list["freeView"] = true;
  // The plan's share code goes into the level itself, next to its music and its list of creatures.
  json components = json::array({list,
                                 {{"type", "LevelMusic"}, {"music", theme.music}},
                                 {{"type", "MadeLevel"}, {"code", encodeShareCode(p)}}});
  // Written only for a theme without a sun; other levels have no LevelSky component at all.
  if (!theme.sun) components.push_back({{"type", "LevelSky"}, {"sun", false}});
  json root = {{"name", p.name}, {"components", components}, {"children", children}};
  return {{"template", root}};
}

}  // namespace game::making
