#pragma once
// The level themes a made level can take: the ground tiles, music, backdrop and colours of
// the shipped levels of each theme.
#include <array>
#include <span>
#include <string>

namespace game::making {

struct BackdropLayer {
  const char* name;
  const char* sprite;
  float width, height, y;
  int order;
  float step;  // distance between repeats
  std::array<float, 4> color;
};

struct Theme {
  const char* name;    // "meadow"
  const char* ground;  // sprites/ground_<ground>_top.svg and the rest of the set
  const char* music;
  std::array<float, 4> background;
  std::span<const BackdropLayer> layers;
  const char* cloud;  // drifting far sprite: clouds, cave glow, smoke
  std::array<float, 3> cloudHeights;
  std::array<float, 4> cloudColor;
  const char* wall;  // the marker at the level's end walls
  bool sun;          // false where the place has its own light, not a sky's
};

std::span<const Theme> themes();

// sprites/ground_<theme>_<part>.svg
std::string groundTile(const Theme& t, const char* part);

}  // namespace game::making
