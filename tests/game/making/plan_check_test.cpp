// The editor's live check of a made level: each kind of problem it marks, on the cell it is at,
// and the mends that clear it.
#include <gtest/gtest.h>

#include <ostream>
#include <string_view>

#include "game/making/plan_check.h"
#include "game/making/prop_kinds.h"

namespace game::making {
// GoogleTest finds this by argument-dependent lookup, so it must stay in Mark's own namespace;
// failed comparisons then show the cell and text.
void PrintTo(const Mark& m, std::ostream* os) {
  *os << "(" << m.at.col << ", " << m.at.row << "): " << m.text;
}
}  // namespace game::making

namespace {

using namespace game::making;

// Gives the index that newProp takes, or -1 for an unknown name. The cases pass the result on
// unchecked, so their names must match a template in propKinds().
int kindOf(std::string_view templ) {
  for (std::size_t k = 0; k < propKinds().size(); ++k)
    if (templ == propKinds()[k].templ) return static_cast<int>(k);
  return -1;
}

// Clears columns c0 to c1, both included, from fromRow up to row 5. The floor tile applies only
// when digging from row 0, and is set after the loop because the loop empties that row too.
void dig(LevelPlan& p, int c0, int c1, int fromRow, Tile floor = Tile::Empty) {
  for (int c = c0; c <= c1; ++c) {
    for (int r = fromRow; r < 6; ++r) p.set({c, r}, Tile::Empty);
    if (fromRow == 0) p.set({c, 0}, floor);
  }
}

// Each case edits a fresh plan and lists all the marks expected, so an extra mark fails as well as
// a missing one.
TEST(PlanCheck, MarksEachProblemOnItsCellAndClearsOnceMended) {
  struct Case {
    const char* what;
    void (*make)(LevelPlan&);
    std::vector<Mark> marks;
  } cases[] = {
      {"a fresh level", [](LevelPlan&) {}, {}},
      {"a gap to the bottom",
       [](LevelPlan& p) { dig(p, 10, 13, 0); },
       {{{12, 0}, "a fall here leaves the level without a hit: add a kill zone"}}},
      {"the same gap with a kill zone at its bottom",
       [](LevelPlan& p) { dig(p, 10, 13, 0, Tile::Kill); },
       {}},
      {"a gap under a monster pit",
       [](LevelPlan& p) {
         dig(p, 11, 13, 0);
         p.props.push_back(newProp(kindOf("MonsterPit"), {12, 6}));
       },
       {}},
      {"a loop platform up to a ledge",
       [](LevelPlan& p) {
         for (int c = 26; c < 30; ++c)
           for (int r = 6; r < 13; ++r) p.set({c, r}, Tile::Ground);
         p.creatures.push_back({28, 13});
         p.props.push_back(newProp(kindOf("MovingPlatformLoop"), {23, 6}));
       },
       {}},
      {"a Wobblet on a tower",
       [](LevelPlan& p) {
         for (int r = 6; r < 13; ++r) p.set({25, r}, Tile::Ground);
         p.creatures.push_back({25, 13});
       },
       {{{25, 13}, "Wobblet 2 is out of reach from the start"}}},
      {"a spring beside a ledge within its launch",
       [](LevelPlan& p) {
         for (int c = 26; c < 30; ++c)
           for (int r = 6; r < 12; ++r) p.set({c, r}, Tile::Ground);
         p.creatures.push_back({28, 12});
         // The kind is given by index, so reordering propKinds() changes which prop is placed
         // here.
         p.props.push_back(newProp(1, {24, 6}));
       },
       {}},
      {"a Wobblet under the joystick at the start",
       [](LevelPlan& p) {
         p.spawn = {12, 6};
         p.creatures.push_back({6, 6});
       },
       {{{6, 6}, "the joystick hides Wobblet 2 at the start"}}},
      {"a start in a pit below the view",
       [](LevelPlan& p) {
         // Rows 3 to 5 go and rows 0 to 2 stay, so the start stands on ground.
         dig(p, 2, 4, 3);
         p.spawn = {3, 3};
       },
       {{{3, 3}, "the start is out of the camera's view"}}},
  };
  for (const Case& c : cases) {
    LevelPlan p = newPlan("Checked", 0);
    c.make(p);
    // The plan must be valid before its marks mean anything; a failure here ends the whole test.
    ASSERT_EQ(planProblem(p), "") << c.what;
    EXPECT_EQ(checkPlan(p), c.marks) << c.what;
  }
}

}  // namespace
