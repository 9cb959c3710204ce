#include "game/register.h"

#include "engine/core/type_info.h"
#include "game/followers/finish_follow.h"
#include "game/followers/minion_behaviour.h"
#include "game/followers/minions_data.h"
#include "game/followers/portal_anim.h"
#include "game/followers/sfx_rnd.h"
#include "game/followers/wobblet_sfx.h"
#include "game/play/game_master.h"
#include "game/play/level_manager.h"
#include "game/play/minions_list.h"
#include "game/play/run_hooks.h"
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
#include "game/progress/save_data.h"

namespace game {

void registerGameTypes() {
  auto& t = eng::types();
  // Level play.
  t.add<GameMaster>();
  t.add<LevelManager>();
  t.add<MinionsList>();
  // Player.
  t.add<CharacterController2D>();
  t.add<LeftJoystick>();
  t.add<KeyboardStick>();
  t.add<PressButton>();
  // Followers.
  t.add<MinionsData>();
  t.add<MinionBehaviour>();
  t.add<FinishFollow>();
  t.add<PortalAnim>();
  t.add<WobbletSFX>();
  t.add<SFXRND>();
  // Progress.
  t.add<SaveData>();
  installRunHooks();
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
