#pragma once
// A level as the player makes it in the game: ground and kill-zone tiles on a grid, the spawn,
// the portal, the creatures and the props. The grid is what the editor edits and the share code
// carries; level_writer.h turns it into a level file of the shipped format.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace game::making {

// One grid cell is 100 level units (one world unit) square; row 0 starts at kGridBottom, so the
// top of row 5 is the shipped levels' main ground (-350).
constexpr int kCell = 100;
constexpr int kGridBottom = -950;
constexpr int kMinColumns = 12, kMaxColumns = 160;
constexpr int kMinRows = 8, kMaxRows = 30;
constexpr int kMaxCreatures = 30;
constexpr int kMaxProps = 60;
constexpr std::size_t kMaxNameLength = 24;
constexpr int kPropValues = 3;  // the most fields a prop kind has

enum class Tile : std::uint8_t { Empty = 0, Ground = 1, Kill = 2 };
constexpr int kTileKinds = 3;

struct Cell {
  int col = 0, row = 0;
  bool operator==(const Cell&) const = default;
};

struct Prop {
  int kind = 0;  // index into propKinds()
  Cell at;
  std::array<int, kPropValues> values{};  // the kind's fields, in their whole-number steps
  bool operator==(const Prop&) const = default;
};

struct LevelPlan {
  std::string name;
  int theme = 0;  // index into themes()
  bool freeView = false;
  int columns = 0, rows = 0;
  std::vector<Tile> tiles;  // row by row from the bottom, `columns` to a row
  Cell spawn, portal;
  std::vector<Cell> creatures;
  std::vector<Prop> props;

  bool inside(Cell c) const { return c.col >= 0 && c.col < columns && c.row >= 0 && c.row < rows; }
  // Outside the grid every cell is empty.
  Tile at(Cell c) const {
    return inside(c) ? tiles[static_cast<std::size_t>(c.row * columns + c.col)] : Tile::Empty;
  }
  void set(Cell c, Tile t) {
    if (inside(c)) tiles[static_cast<std::size_t>(c.row * columns + c.col)] = t;
  }
  bool operator==(const LevelPlan&) const = default;
};

// A fresh level: a flat ground of six rows, the spawn at the left, a creature in the middle and
// the portal at the right.
LevelPlan newPlan(std::string name, int theme);

// Resizes the grid, keeping what lies inside the new size; things left outside are dropped,
// except the spawn and the portal, which move to the nearest cell inside.
void resize(LevelPlan& plan, int columns, int rows);

// Whether a level name can be used: 1 to kMaxNameLength letters, digits, spaces, '-' or '_',
// not starting or ending with a space. The name is also the file's name in the data folder.
bool validName(const std::string& name);

// "" when every field of the plan is in range and everything stands on its own cell inside the
// grid; else what is wrong, naming the thing ("creature 3 is outside the grid").
std::string planProblem(const LevelPlan& plan);

}  // namespace game::making
