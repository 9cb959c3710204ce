/*
 * Makes, resizes and checks the plan that the editor works on. A plan's tiles are one flat array
 * whose row length is its column count, so size and tiles have to change together. Checking stops
 * at the first problem and returns it as text, with the size and tile count tested before any cell
 * is looked up. Neither making nor resizing a plan runs that check, so a caller who needs a sound
 * plan asks for it separately.
 */
#include "game/making/level_plan.h"

#include <algorithm>

#include "game/making/prop_kinds.h"
#include "game/making/themes.h"

namespace game::making {

namespace {

constexpr int kGroundRows = 6;  // the fresh ground's top is the shipped main ground

// Cells count from 0 but the text counts from 1: {0, 5} reads "column 1, row 6".
std::string cellText(Cell c) {
  return "column " + std::to_string(c.col + 1) + ", row " + std::to_string(c.row + 1);
}

}  // namespace

LevelPlan newPlan(std::string name, int theme) {
  LevelPlan p;
  p.name = std::move(name);
  p.theme = theme;
  p.columns = 40;
  p.rows = 16;
  // The tiles need their full size before set() is used, as it checks a cell against columns and
  // rows and not against the array.
  p.tiles.assign(static_cast<std::size_t>(p.columns * p.rows), Tile::Empty);
  for (int r = 0; r < kGroundRows; ++r)
    for (int c = 0; c < p.columns; ++c) p.set({c, r}, Tile::Ground);
  // Row 6 is the first one above ground rows 0 to 5. In 40 columns the spawn is at column 3, the
  // creature at 20 and the portal at 36.
  p.spawn = {3, kGroundRows};
  p.creatures = {{p.columns / 2, kGroundRows}};
  p.portal = {p.columns - 4, kGroundRows};
  return p;
}

void resize(LevelPlan& plan, int columns, int rows) {
  columns = std::clamp(columns, kMinColumns, kMaxColumns);
  rows = std::clamp(rows, kMinRows, kMaxRows);
  // A new array is needed because the row length changes: cell {2, 1} is at index 42 with 40
  // columns and at 47 with 45.
  std::vector<Tile> tiles(static_cast<std::size_t>(columns * rows), Tile::Empty);
  for (int r = 0; r < std::min(rows, plan.rows); ++r)
    for (int c = 0; c < std::min(columns, plan.columns); ++c)
      tiles[static_cast<std::size_t>(r * columns + c)] = plan.at({c, r});
  // Set only after the copy, since plan.at() finds the old tiles by the old size.
  plan.columns = columns;
  plan.rows = rows;
  plan.tiles = std::move(tiles);
  // The grid shrinks at its right and top, so only the upper limits matter: column 50 in a grid
  // cut to 45 becomes 44.
  auto keep = [&](Cell& c) {
    c.col = std::min(c.col, columns - 1);
    c.row = std::min(c.row, rows - 1);
  };
  keep(plan.spawn);
  keep(plan.portal);
  // inside() already uses the new size here, so whatever lies beyond the new edges goes.
  std::erase_if(plan.creatures, [&](Cell c) { return !plan.inside(c); });
  std::erase_if(plan.props, [&](const Prop& p) { return !plan.inside(p.at); });
}

// Compares plain character ranges, so accented letters are refused whatever the locale. The empty
// test comes first because front() and back() need a character.
bool validName(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  if (name.front() == ' ' || name.back() == ' ') return false;
  return std::all_of(name.begin(), name.end(), [](char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
           ch == ' ' || ch == '-' || ch == '_';
  });
}

std::string planProblem(const LevelPlan& p) {
  if (!validName(p.name))
    return "the name must be 1 to " + std::to_string(kMaxNameLength) +
           " letters, digits, spaces, '-' or '_'";
  if (p.theme < 0 || p.theme >= static_cast<int>(themes().size()))
    return "theme " + std::to_string(p.theme) + " does not exist";
  if (p.columns < kMinColumns || p.columns > kMaxColumns)
    return "the grid must be " + std::to_string(kMinColumns) + " to " +
           std::to_string(kMaxColumns) + " columns wide";
  if (p.rows < kMinRows || p.rows > kMaxRows)
    return "the grid must be " + std::to_string(kMinRows) + " to " + std::to_string(kMaxRows) +
           " rows high";
  // at() trusts this match, so it is tested before the lookups further down.
  if (p.tiles.size() != static_cast<std::size_t>(p.columns * p.rows))
    return "the tiles do not fill the grid";
  // A Tile can hold any byte value, not just the named ones.
  for (Tile t : p.tiles)
    if (static_cast<int>(t) >= kTileKinds) return "a tile of an unknown kind";
  if (!p.inside(p.spawn)) return "the spawn is outside the grid";
  if (!p.inside(p.portal)) return "the portal is outside the grid";
  if (p.creatures.empty()) return "the level has no creature";
  if (p.creatures.size() > static_cast<std::size_t>(kMaxCreatures))
    return "more than " + std::to_string(kMaxCreatures) + " creatures";
  if (p.props.size() > static_cast<std::size_t>(kMaxProps))
    return "more than " + std::to_string(kMaxProps) + " props";
  // Each thing on a cell of its own, and never inside the ground.
  std::vector<Cell> taken{p.spawn};
  // Tests one thing and, if it passes, claims its cell, so of two things on one cell the later is
  // reported. Kill tiles are allowed. The spawn is claimed beforehand and tested for ground on its
  // own.
  auto place = [&](Cell c, const std::string& what) -> std::string {
    if (!p.inside(c)) return what + " is outside the grid";
    if (p.at(c) == Tile::Ground) return what + " is inside the ground at " + cellText(c);
    if (std::find(taken.begin(), taken.end(), c) != taken.end())
      return what + " shares " + cellText(c) + " with something else";
    taken.push_back(c);
    return "";
  };
  if (p.at(p.spawn) == Tile::Ground)
    return "the spawn is inside the ground at " + cellText(p.spawn);
  if (std::string e = place(p.portal, "the portal"); !e.empty()) return e;
  for (std::size_t i = 0; i < p.creatures.size(); ++i)
    if (std::string e = place(p.creatures[i], "creature " + std::to_string(i + 1)); !e.empty())
      return e;
  const auto kinds = propKinds();
  for (std::size_t i = 0; i < p.props.size(); ++i) {
    const Prop& prop = p.props[i];
    const std::string what = "prop " + std::to_string(i + 1);
    if (prop.kind < 0 || prop.kind >= static_cast<int>(kinds.size()))
      return what + " is of an unknown kind";
    const PropKind& k = kinds[static_cast<std::size_t>(prop.kind)];
    for (int f = 0; f < kPropValues; ++f) {
      const int v = prop.values[static_cast<std::size_t>(f)];
      // Values past the kind's own fields have to be 0: for a kind with two fields, values[2] must
      // be.
      if (f >= k.fieldCount) {
        if (v != 0) return what + " (" + k.label + ") has a field it does not take";
      } else if (v < k.fields[f].min || v > k.fields[f].max) {
        return what + " (" + k.label + "): " + k.fields[f].label + " must be " +
               std::to_string(k.fields[f].min) + " to " + std::to_string(k.fields[f].max);
      }
    }
    if (std::string e = place(prop.at, what + " (" + k.label + ")"); !e.empty()) return e;
  }
  return "";
}

}  // namespace game::making
