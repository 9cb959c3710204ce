/*
 * Fills the engine's shared type registry with the game's component classes, one add call per
 * class, grouped by area. The list is kept by hand: a new component needs its header included
 * above and a line in the function below, since add is instantiated with the class itself. Classes
 * without a header of their own name, such as ThumbArea or StarsAnim, come in through one of the
 * other includes. Besides the registrations, the function installs the run hooks.
 */
#include "game/register.h"

#include "engine/core/type_info.h"
#include "game/ads/banner.h"
#include "game/ads/rewarded_ads.h"
#include "game/followers/finish_follow.h"
#include "game/followers/minion_behaviour.h"
#include "game/followers/minions_data.h"
#include "game/followers/portal_anim.h"
#include "game/followers/sfx_rnd.h"
#include "game/followers/wobblet_sfx.h"
#include "game/making/key_pad.h"
#include "game/making/level_editor.h"
#include "game/making/made_level.h"
#include "game/making/make_button.h"
#include "game/menus/compact_panel.h"
#include "game/menus/control_settings_view.h"
#include "game/menus/counted_score.h"
#include "game/menus/hud_widgets.h"
#include "game/menus/level_select_nav.h"
#include "game/menus/load_level.h"
#include "game/menus/menu_buttons.h"
#include "game/menus/menu_cam.h"
#include "game/play/game_master.h"
#include "game/play/key_shortcut.h"
#include "game/play/level_manager.h"
#include "game/play/level_music.h"
#include "game/play/level_sky.h"
#include "game/play/minions_list.h"
#include "game/play/pause_pages.h"
#include "game/play/run_hooks.h"
#include "game/play/sfx_vol.h"
#include "game/player/character_controller.h"
#include "game/player/keyboard_stick.h"
#include "game/player/left_joystick.h"
#include "game/player/on_screen_controls.h"
#include "game/player/press_button.h"
#include "game/progress/daily_reward.h"
#include "game/progress/save_data.h"
#include "game/props/bounce_movement.h"
#include "game/props/decor.h"
#include "game/props/diamond.h"
#include "game/props/follow_path.h"
#include "game/props/hazards.h"
#include "game/props/movement_path.h"
#include "game/props/prop_sound.h"
#include "game/props/scale_tp.h"
#include "game/props/spark.h"
#include "game/props/venom_part.h"
#include "game/props/world_canvas.h"

namespace game {

void registerGameTypes() {
  // Held by reference, so that the additions go into the registry that eng::types() hands out and
  // outlast this function.
  auto& t = eng::types();
  // Level play.
  t.add<GameMaster>();
  t.add<LevelManager>();
  t.add<MinionsList>();
  t.add<SFXVol>();
  t.add<LevelMusic>();
  t.add<LevelSky>();
  t.add<KeyShortcut>();
  // Player.
  t.add<CharacterController2D>();
  t.add<LeftJoystick>();
  t.add<KeyboardStick>();
  t.add<PressButton>();
  t.add<OnScreenControls>();
  t.add<PausePages>();
  t.add<ThumbArea>();
  // Followers.
  t.add<MinionsData>();
  t.add<MinionBehaviour>();
  t.add<FinishFollow>();
  t.add<PortalAnim>();
  t.add<WobbletSFX>();
  t.add<SFXRND>();
  // Progress.
  t.add<SaveData>();
  // A direct call and not a registration. It runs again whenever registerGameTypes does, so it too
  // has to tolerate repeats for the function to stay idempotent.
  installRunHooks();
  t.add<DailyReward>();
  // Made levels.
  t.add<MadeLevel>();
  t.add<LevelEditor>();
  t.add<MakeButton>();
  t.add<KeyPad>();
  // Menus and HUD.
  t.add<MenuCam>();
  t.add<MenuButtons>();
  t.add<LevelSelectNav>();
  t.add<LoadLevel>();
  t.add<DiamondsAdded>();
  t.add<ControlSettingsView>();
  t.add<CarriedCredit>();
  t.add<StarsAnim>();
  t.add<Fade>();
  t.add<MultRandom>();
  t.add<CountedScore>();
  t.add<CompactPanel>();
  // Advertising.
  t.add<Banner>();
  t.add<RewardedAds>();
  // Props.
  t.add<ScaleTP>();
  t.add<MovementPath>();
  t.add<FollowPath>();
  t.add<BounceMovement>();
  // A class of its own beside BounceMovement, so it needs its own entry; neither line covers the
  // other.
  t.add<BounceMovement1>();
  t.add<PingPongRot>();
  t.add<Rot>();
  t.add<Snake>();
  t.add<VenomPart>();
  t.add<WorldCanvas>();
  t.add<Electricity>();
  t.add<SteamPipe>();
  t.add<Press>();
  t.add<DroneEye>();
  t.add<DroneAnim>();
  t.add<SpringAnim>();
  t.add<Teleport>();
  t.add<Spark>();
  t.add<Diamond>();
  t.add<PropSound>();
  t.add<CloudsLimits>();
  t.add<Cloud>();
  t.add<BeeFlip>();
  t.add<PulsingScale>();
  t.add<ScaleNoteAnimation>();
  t.add<LineRend>();
}

}  // namespace game
