/*
 * Holds fixed tables of four looks for a made level, each joining a ground set, music, a
 * background colour and far sprites with a list of backdrop layers. The layer arrays come first
 * because each theme keeps a span over one of them, and themes() in turn hands out a span over the
 * table itself, so no entry is copied.
 */
#include "game/making/themes.h"

namespace game::making {

namespace {

constexpr std::array<float, 4> kWhite{1, 1, 1, 1};

constexpr BackdropLayer kMeadow[] = {
    {"Hills", "sprites/hills.svg", 1600, 600, -260, -30, 1500, kWhite}};
constexpr BackdropLayer kMountains[] = {
    {"Mountains", "sprites/mountains.svg", 1600, 800, -120, -33, 1550, kWhite},
    {"Pines", "sprites/pines.svg", 1600, 600, -300, -29, 1450, kWhite},
    {"Hills", "sprites/hills.svg", 1600, 600, -260, -30, 1500, {0.85f, 0.95f, 0.9f, 1}}};
constexpr BackdropLayer kCave[] = {
    {"Wall", "sprites/cave_back.svg", 1600, 800, -100, -33, 1560, kWhite},
    {"Crystals", "sprites/cave_crystals.svg", 1600, 600, -280, -30, 1500, kWhite}};
constexpr BackdropLayer kFactory[] = {
    {"Works", "sprites/factory_back.svg", 1600, 800, -60, -33, 1560, kWhite},
    {"Pipes", "sprites/factory_pipes.svg", 1600, 600, -280, -30, 1500, kWhite}};

// The values are matched to the members of Theme by position, so a new or moved member means a
// change in each entry.
const Theme kThemes[] = {
    {"meadow",
     "meadow",
     "sounds/music_meadow.ogg",
     {0.62f, 0.86f, 0.96f, 1},
     kMeadow,
     "sprites/cloud.svg",
     {300, 360, 420},
     kWhite,
     "sprites/tree.svg",
     true},
    {"mountains",
     "mountains",
     "sounds/music_mountains.ogg",
     {0.98f, 0.9f, 0.68f, 1},
     kMountains,
     "sprites/cloud.svg",
     {300, 360, 420},
     kWhite,
     "sprites/tree.svg",
     true},
    {"cave",
     "cave",
     "sounds/music_cave.ogg",
     {0.17f, 0.14f, 0.22f, 1},
     kCave,
     "sprites/cave_glow.svg",
     {150, 260, 380},
     kWhite,
     "sprites/cave_column.svg",
     false},
    {"factory",
     "factory",
     "sounds/music_factory.ogg",
     {0.93f, 0.72f, 0.58f, 1},
     kFactory,
     "sprites/smoke.svg",
     {320, 380, 440},
     {1, 1, 1, 0.85f},
     "sprites/factory_tower.svg",
     false},
};

}  // namespace

// The table has static storage, so the span stays valid after the call.
std::span<const Theme> themes() { return kThemes; }

// For the meadow theme and the part "top" this gives sprites/ground_meadow_top.svg.
std::string groundTile(const Theme& t, const char* part) {
  return std::string("sprites/ground_") + t.ground + "_" + part + ".svg";
}

}  // namespace game::making
