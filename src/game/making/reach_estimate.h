// The reachability estimate of a level's creatures and portal from the spawn point, and the
// falls that leave it without a hit (docs/levels.md): the content check of the shipped levels
// and the editor's live check of a made one both ask it.
#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {
class World;
class SceneObject;
}  // namespace eng

namespace game::levelcheck {

// A standing surface: the top of a solid box, in world units.
struct Surface {
  float x0, x1, top;
};

// A place the player can be sent to by a gadget (teleport pad, lift, bonus-area drop, spring).
struct Gadget {
  eng::Vec2 centre, half;  // the zone the player must touch
  eng::Vec2 to;            // where the player appears (for a spring: where the launch starts)
  float launch = 0;        // a spring's or a turbo strip's jump height, 0 for the others
  float speed = 0;         // a turbo strip's run speed, 0 for the others
};

// What the estimate needs of the player.
struct Moves {
  float jumpHeight = 4;   // world units the box rises in a jump
  float runSpeed = 7.2f;  // world units per second at full run
  float gravity = 30;
  float halfWidth = 0.45f, halfHeight = 0.5f;
};

struct Target {
  std::string name;
  eng::Vec2 centre, half;
};

// Solid surfaces of the level seen over a few seconds of play (moving platforms leave a
// surface at every place they pass), the gadgets and the player's reach.
struct LevelShape {
  std::vector<Surface> surfaces;
  std::vector<Gadget> gadgets;
  Moves moves;
  eng::Vec2 spawn;
};

// Names of the targets that no chain of runs, jumps, falls and gadgets from the spawn reaches.
std::vector<std::string> unreachable(const LevelShape& shape, const std::vector<Target>& targets);

// A box in world units: a solid one or a kill zone that stays where it is and stays on.
struct Box {
  eng::Vec2 centre, half;
};

// Stretches of x, in world units, where a fall leaves the level unchecked.
struct Span {
  float x0, x1;
};

// A fall out of a level ends in a hit or on the ground when some height below `below` is
// covered from `x0` to `x1` by the catchers (solid boxes and kill zones): the player can only
// get under that height through one of them. Finds the height that leaves the least uncovered
// and returns its open stretches, wider than the player's body; none when the level is closed.
std::vector<Span> openFalls(const std::vector<Box>& catchers, float x0, float x1, float below,
                            float bodyWidth);

}  // namespace game::levelcheck
