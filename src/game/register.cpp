#include "game/register.h"

#include "engine/core/type_info.h"
#include "game/player/character_controller.h"
#include "game/player/keyboard_stick.h"
#include "game/player/left_joystick.h"
#include "game/player/press_button.h"
#include "game/props/bounce_movement.h"
#include "game/props/hazards.h"
#include "game/props/spark.h"
#include "game/props/follow_path.h"
#include "game/props/movement_path.h"
#include "game/props/scale_tp.h"

namespace game {

void registerGameTypes() {
  auto& t = eng::types();
  // Player.
  t.add<CharacterController2D>();
  t.add<LeftJoystick>();
  t.add<KeyboardStick>();
  t.add<PressButton>();
  // Props.
  t.add<ScaleTP>();
  t.add<MovementPath>();
  t.add<FollowPath>();
  t.add<BounceMovement>();
  t.add<BounceMovement1>();
  t.add<PingPongRot>();
  t.add<Rot>();
  t.add<Snake>();
  t.add<Electricity>();
  t.add<SteamPipe>();
  t.add<Press>();
  t.add<DroneEye>();
  t.add<DroneAnim>();
  t.add<SpringAnim>();
  t.add<Teleport>();
  t.add<Spark>();
}

}  // namespace game
