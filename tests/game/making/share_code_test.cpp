// Share codes: every plan the editor can make travels and comes back the same; nothing else gets
// through, and what is refused says why.
#include <gtest/gtest.h>

#include <string>

#include "game/making/level_plan.h"
#include "game/making/prop_kinds.h"
#include "game/making/share_code.h"

namespace {

using namespace game::making;

// A valid plan that uses every part of the format: the view flag, all the prop kinds, several
// creatures, and ground broken by gaps and Kill tiles. Things added here must not share a cell,
// because the round trip first asserts that the plan has no problem.
LevelPlan busyPlan() {
  LevelPlan p = newPlan("Busy one_2", 3);
  p.freeView = true;
  for (int c = 10; c < 14; ++c) {
    for (int r = 0; r < 6; ++r) p.set({c, r}, Tile::Empty);
    p.set({c, 0}, Tile::Kill);
  }
  // A single ground tile in the air, with a creature standing right above it.
  p.set({20, 9}, Tile::Ground);
  p.creatures.push_back({20, 10});
  p.creatures.push_back({5, 6});
  for (int k = 0; k < static_cast<int>(propKinds().size()); ++k) {
    // Props fill rows of twelve from column 22: kind 0 stands at {22, 6}, kind 11 at {33, 6} and
    // kind 12 at {22, 7}.
    Prop prop = newProp(k, {22 + k % 12, 6 + k / 12});
    if (propKinds()[k].fieldCount > 0) prop.values[0] = propKinds()[k].fields[0].max;
    p.props.push_back(prop);
  }
  return p;
}

// The bytes of a code (before its check), taken back apart for tampering.
std::string bytesOf(const LevelPlan& p) {
  // The first five characters are the TBX1- prefix, which carries no data. Each later character
  // stands for six bits, its index in the digits.
  std::string bytes;
  const std::string code = encodeShareCode(p).substr(5);
  std::uint32_t acc = 0;
  int bits = 0;
  for (char c : code) {
    const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    acc = (acc << 6) | static_cast<std::uint32_t>(digits.find(c));
    // Once eight bits are held, the top eight become a byte and the rest wait: the count goes 6,
    // 12 to 4, 10 to 2, 8 to 0, so four characters give three bytes. Older bits stay in acc above
    // the mask and fall off the top as it shifts, harmless in an unsigned type.
    if ((bits += 6) >= 8) bytes += static_cast<char>((acc >> (bits -= 8)) & 0xff);
  }
  // The last four bytes are the check; shareCodeOfBytes adds a new one.
  return bytes.substr(0, bytes.size() - 4);
}

TEST(ShareCode, EveryPartOfAPlanComesBackTheSame) {
  const LevelPlan p = busyPlan();
  ASSERT_EQ(planProblem(p), "");
  std::string why;
  const auto back = decodeShareCode(encodeShareCode(p), why);
  // This must stop the test on failure, as the next line reads the optional.
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(*back, p);
  // A fresh level fits in a chat message.
  EXPECT_LT(encodeShareCode(newPlan("Mine", 0)).size(), 60u);
}

TEST(ShareCode, TheLargestBusiestPlanStillHasACode) {
  LevelPlan p = newPlan("Checkers", 1);
  resize(p, kMaxColumns, kMaxRows);
  // The kind changes with each step along a row, so no two neighbours form a longer run. That is
  // the worst case for tiles stored as runs.
  for (int r = 0; r < p.rows; ++r)
    for (int c = 0; c < p.columns; ++c) p.set({c, r}, static_cast<Tile>((r + c) % kTileKinds));
  // Turns an index into a cell on an even row, moving right past ground. Neighbours differ in
  // kind, so the move is one column at most, and indices three apart give different cells.
  // Creatures use 6 to 93 and props start at 200, so the two groups stay apart.
  auto freeCell = [&](int i) {
    Cell c{i % p.columns, 2 * (i / p.columns)};
    while (p.at(c) == Tile::Ground) ++c.col;
    return c;
  };
  p.spawn = freeCell(0);
  p.portal = freeCell(3);
  // The new level's own creature has to go first, or the loop would push the count past
  // kMaxCreatures.
  p.creatures.clear();
  for (int i = 0; i < kMaxCreatures; ++i) p.creatures.push_back(freeCell(6 + 3 * i));
  for (int i = 0; i < kMaxProps; ++i)
    p.props.push_back(newProp(i % static_cast<int>(propKinds().size()), freeCell(200 + 3 * i)));
  ASSERT_EQ(planProblem(p), "");
  const std::string code = encodeShareCode(p);
  // The decoder refuses longer texts unread, so the limit has to leave room for the largest plan.
  EXPECT_LE(code.size(), kMaxCodeLength);
  std::string why;
  const auto back = decodeShareCode(code, why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(*back, p);
}

TEST(ShareCode, ALinkOrBlanksAroundTheCodeAreIgnored) {
  const LevelPlan p = newPlan("Linked", 0);
  const std::string code = encodeShareCode(p);
  // In the last text the code stands between other parameters, so it has to end at the '&'.
  for (const std::string& text :
       {"  " + code + "\n", "https://example.org/tumbix.html?level=" + code,
        "https://example.org/tumbix.html?x=1&level=" + code + "&y=2#top"}) {
    std::string why;
    const auto back = decodeShareCode(text, why);
    ASSERT_TRUE(back) << text << ": " << why;
    EXPECT_EQ(back->name, "Linked");
  }
}

TEST(ShareCode, HostileAndBrokenCodesAreRefusedWithTheirReason) {
  const LevelPlan fresh = newPlan("Base", 0);
  const std::string good = encodeShareCode(fresh);
  const std::string body = bytesOf(fresh);
  // The unpacked bytes must pack into the same code again. Otherwise a refusal below could come
  // from the unpacking and not from the changed byte.
  ASSERT_EQ(shareCodeOfBytes(body), good);
  // Byte offsets in the body: 0 version, 1 theme and flags, 2 columns, 3 rows, 4 name length.
  auto with = [&](std::size_t at, char v) {
    std::string b = body;
    b[at] = v;
    return shareCodeOfBytes(b);
  };
  std::string flipped = good;
  // Picks a different character whatever stood there, and leaves the old check in place, so the
  // damage shows.
  flipped[12] = flipped[12] == 'x' ? 'y' : 'x';
  const std::size_t afterName = 5 + fresh.name.size();
  // Where the creature count stands: after the tile runs and the spawn and portal cells.
  const std::size_t creatures = body.size() - 1 - 2 * fresh.creatures.size() - 1;
  // A count of 31 with no cells behind it: the reason names the count, so it is checked before the
  // cells are read.
  std::string tooMany = body.substr(0, creatures) + static_cast<char>(kMaxCreatures + 1);
  std::string sameCell = body.substr(0, creatures) + '\2' + body.substr(creatures + 1, 2) +
                         body.substr(creatures + 1, 2) + '\0';
  // The cell is {5, 2}, but reasons count from 1, hence column 6, row 3.
  std::string inGround = body.substr(0, creatures) + '\1' + '\5' + '\2' + '\0';
  // The final byte, a prop count of 0, gives way to a count of 1 and a prop at {5, 6}.
  std::string unknownProp = body.substr(0, body.size() - 1) + '\1' + '\x63' + '\5' + '\6';
  std::string fieldTooBig =
      body.substr(0, body.size() - 1) + '\1' + '\2' + '\5' + '\6' + "\xff\x7f";
  std::string badName = body;
  // Four characters replace four, so the length byte still fits and only the characters are at
  // fault.
  badName.replace(5, 4, "../x");
  // The second string is only the beginning of the reason. In the cases, creatures - 5 is the last
  // tile run's byte, as the spawn and portal take two bytes each before the creature count.
  const struct {
    std::string code, why;
  } cases[] = {
      {"", "the code is empty"},
      {"   \n", "the code is empty"},
      {"XYZ9-abc", "a level code starts with TBX1-"},
      {good.substr(0, 5) + "!" + good.substr(6), "character 6 is not part of a level code"},
      {good.substr(0, good.size() - 3), "the code is"},
      {flipped, "the code is damaged: a character is wrong or missing"},
      {good + "A", "the code is"},
      {std::string(kMaxCodeLength + 1, 'A'), "the code is too long to be a level code"},
      {with(0, 2), "the code was made by a later version of the game"},
      {with(0, 0), "the code is not a level code"},
      {with(1, 0x21), "the code sets a view flag that does not exist"},
      {with(1, 9), "theme 9 does not exist"},
      {with(2, static_cast<char>(kMaxColumns + 1)), "the level's size is out of range"},
      {with(3, 2), "the level's size is out of range"},
      {with(afterName, static_cast<char>(0xc0)), "a tile of an unknown kind"},
      {with(creatures - 5, static_cast<char>(0x3f)), "the tiles run past the end of the grid"},
      {shareCodeOfBytes(body + "\1"), "the code holds more than a level"},
      {shareCodeOfBytes(body.substr(0, body.size() - 1)), "the code is cut short"},
      {shareCodeOfBytes(tooMany), "more than 30 creatures"},
      {shareCodeOfBytes(body.substr(0, creatures) + '\0' + '\0'), "the level has no creature"},
      {shareCodeOfBytes(sameCell), "creature 2 shares column 21, row 7 with something else"},
      {shareCodeOfBytes(inGround), "creature 1 is inside the ground at column 6, row 3"},
      {shareCodeOfBytes(unknownProp), "a prop of an unknown kind"},
      {shareCodeOfBytes(fieldTooBig), "prop 1 (Steam pipe): Puff time must be 5 to 40"},
      {shareCodeOfBytes(badName), "the name must be 1 to 24 letters, digits, spaces, '-' or '_'"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(decodeShareCode(c.code, why)) << c.code;
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(why.rfind(c.why, 0), 0u)
        << c.code << "\n  said: " << why << "\n  expected: " << c.why;
  }
}

TEST(LevelPlan, ResizingKeepsWhatFitsAndBringsTheSpawnAndPortalInside) {
  LevelPlan p = newPlan("Sized", 0);
  p.creatures.push_back({10, 6});
  p.props.push_back(newProp(0, {30, 6}));
  resize(p, 20, 10);
  EXPECT_EQ(p.columns, 20);
  EXPECT_EQ(p.tiles.size(), 200u);
  EXPECT_EQ(p.at({19, 5}), Tile::Ground);
  // The portal stood beyond the new last column, so it moves to column 19, still above the ground.
  EXPECT_EQ(p.portal, (Cell{19, 6}));
  EXPECT_EQ(p.creatures, (std::vector<Cell>{{10, 6}}))
      << "the creature at column 21 is left outside";
  EXPECT_TRUE(p.props.empty());
  // Each size is cut to its nearest limit, one from above and one from below.
  resize(p, 1000, 1);
  EXPECT_EQ(p.columns, kMaxColumns);
  EXPECT_EQ(p.rows, kMinRows);
  EXPECT_EQ(planProblem(p), "");
}

}  // namespace
