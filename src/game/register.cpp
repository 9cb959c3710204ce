#include "game/register.h"

#include "engine/core/type_info.h"
#include "game/props/bounce_movement.h"
#include "game/props/follow_path.h"
#include "game/props/movement_path.h"
#include "game/props/scale_tp.h"

namespace game {

void registerGameTypes() {
  auto& t = eng::types();
  // Props.
  t.add<ScaleTP>();
  t.add<MovementPath>();
  t.add<FollowPath>();
  t.add<BounceMovement>();
  t.add<BounceMovement1>();
  t.add<PingPongRot>();
  t.add<Rot>();
}

}  // namespace game
