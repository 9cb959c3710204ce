/*
 * Holds the fixed table of placeable props and makes new ones from it. A prop's kind is its row
 * index here, and the share code writes that index followed by one number for each of the row's
 * fieldCount fields. Moving a row or changing its fieldCount therefore changes how existing codes
 * are read, while labels and icons are not part of a code.
 */
#include "game/making/prop_kinds.h"

namespace game::making {

namespace {

// Fills the unused places of a row's field array. newProp stops at fieldCount and so does not read
// it.
constexpr PropField kNone{"", 0, 0, 0, 0};

// Lifts follow where each template's root goes (docs/props.md): the floor top for most, a
// standing height for the pads, the swing's middle or the pivot for the movers, the cell's
// middle for what floats. New kinds go at the end: a share code names a kind by its place.
const PropKind kKinds[] = {
    {"Spikes", "Spikes", "sprites/prop_spikes.svg", 0, 0, {kNone, kNone, kNone}},
    {"Spring", "Spring", "sprites/prop_spring_idle.svg", 55, 0, {kNone, kNone, kNone}},
    {"Steam pipe",
     "SteamPipe",
     "sprites/prop_steam_pipe.svg",
     0,
     1,
     {PropField{"Puff time", 5, 40, 14, 0.1f}, kNone, kNone}},
    {"Barrier",
     "ElectricBarrier",
     "sprites/prop_elec_emitter.svg",
     0,
     1,
     {PropField{"Starts off", 0, 1, 0, 0}, kNone, kNone}},
    {"Press",
     "Press",
     "sprites/prop_press_head.svg",
     0,
     2,
     {PropField{"Drop speed", 2, 16, 8, 1}, PropField{"Rises first", 0, 1, 0, 0}, kNone}},
    {"Turbo strip", "TurboZone", "sprites/prop_turbo1.svg", 0, 0, {kNone, kNone, kNone}},
    {"Swinging platform",
     "PingPongPlatform",
     "sprites/prop_platform_moving.svg",
     0,
     2,
     {PropField{"Reach", 1, 6, 2, 100}, PropField{"Speed", 5, 100, 25, 0.01f}, kNone}},
    {"Pendulum",
     "Pendulum",
     "sprites/prop_spikeball.svg",
     50,
     2,
     {PropField{"Swing", 10, 80, 55, 1}, PropField{"Speed", 10, 100, 45, 0.01f}, kNone}},
    {"Diamond", "Diamond", "sprites/prop_diamond.svg", 60, 0, {kNone, kNone, kNone}},
    {"Snake",
     "Snake",
     "sprites/prop_snake_rest.svg",
     0,
     1,
     {PropField{"Faces right", 0, 1, 0, 0}, kNone, kNone}},
    {"Teleport pads",
     "TeleportPad",
     "sprites/prop_teleport_pad.svg",
     50,
     1,
     {PropField{"Distance", 4, 40, 12, 100}, kNone, kNone}},
    {"Moving platform",
     "MovingPlatform",
     "sprites/prop_platform_moving.svg",
     0,
     1,
     {PropField{"Speed", 5, 40, 15, 0.1f}, kNone, kNone}},
    {"Lift",
     "MovingPlatformLift",
     "sprites/prop_platform_moving.svg",
     0,
     1,
     {PropField{"Speed", 5, 40, 15, 0.1f}, kNone, kNone}},
    {"Drone",
     "DronePatrol",
     "sprites/prop_drone_body.svg",
     50,
     3,
     {PropField{"Reach", 2, 12, 6, 100}, PropField{"Flies up", 0, 1, 0, 0},
      PropField{"Speed", 5, 40, 14, 0.1f}}},
    {"Monster pit", "MonsterPit", "sprites/prop_monster.svg", 0, 0, {kNone, kNone, kNone}},
    {"Loop platform",
     "MovingPlatformLoop",
     "sprites/prop_platform_moving.svg",
     0,
     1,
     {PropField{"Speed", 5, 40, 15, 0.1f}, kNone, kNone}},
    {"Spinner", "Spinner", "sprites/prop_spinner_ring.svg", 50, 0, {kNone, kNone, kNone}},
};

}  // namespace

// The table has static storage, so the span stays valid for the whole run. The share code reader
// tests a kind against its size before indexing.
std::span<const PropKind> propKinds() { return kKinds; }

// `kind` must be a valid row index: it is used without a check. Values past fieldCount stay zero,
// so a new Press holds 8, 0 and then zeros.
Prop newProp(int kind, Cell at) {
  Prop p{kind, at, {}};
  const PropKind& k = kKinds[kind];
  // Values are stored as unscaled whole numbers: a new steam pipe holds 14, which its scale of 0.1
  // turns into 1.4.
  for (int i = 0; i < k.fieldCount; ++i)
    p.values[static_cast<std::size_t>(i)] = k.fields[i].initial;
  return p;
}

}  // namespace game::making
