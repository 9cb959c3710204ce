// What each component type of this folder says about itself: its authored fields and
// operations. The field codecs are heavy to compile, so these files alone include them.
#include "engine/core/reflect.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "game/followers/finish_follow.h"
#include "game/followers/minion_behaviour.h"
#include "game/followers/minions_data.h"
#include "game/followers/portal_anim.h"
#include "game/followers/sfx_rnd.h"
#include "game/followers/wobblet_sfx.h"

namespace game {

// Each entry pairs a name string with a member pointer. The string is the name the field is
// registered under, so renaming only the member leaves that name as it was.
void FinishFollow::describe(eng::TypeBuilder<FinishFollow>& t) {
  t.field("target", &FinishFollow::target)
      .field("smoothTime", &FinishFollow::smoothTime)
      .field("velocity", &FinishFollow::velocity)
      .field("shrink", &FinishFollow::shrink)
      .field("img", &FinishFollow::img);
  t.op("ScaleDown", &FinishFollow::ScaleDown);
}

// Fields only: this type registers no operation, so nothing here can be called by name.
void MinionBehaviour::describe(eng::TypeBuilder<MinionBehaviour>& t) {
  t.field("player", &MinionBehaviour::player)
      .field("gameMaster", &MinionBehaviour::gameMaster)
      .field("smoothTime", &MinionBehaviour::smoothTime)
      .field("velocity", &MinionBehaviour::velocity)
      .field("isCollected", &MinionBehaviour::isCollected)
      .field("curMinion", &MinionBehaviour::curMinion)
      .field("pos", &MinionBehaviour::pos)
      .field("smoothMult", &MinionBehaviour::smoothMult)
      .field("lostMinion", &MinionBehaviour::lostMinion)
      .field("finish", &MinionBehaviour::finish)
      .field("teleport", &MinionBehaviour::teleport);
}

// Registers the public data, the running counters and flags as well as the lists. The private
// bookkeeping (members_, slotMember_, the chain bounds) stays out, so a new public field has to be
// added here by hand to be known by name.
void MinionsData::describe(eng::TypeBuilder<MinionsData>& t) {
  t.field("minionsList", &MinionsData::minionsList)
      .field("gameMaster", &MinionsData::gameMaster)
      .field("minionsCollected", &MinionsData::minionsCollected)
      .field("finish", &MinionsData::finish)
      .field("score", &MinionsData::score)
      .field("finishedMinions", &MinionsData::finishedMinions)
      .field("stackedMinions", &MinionsData::stackedMinions)
      .field("playerSpawned", &MinionsData::playerSpawned)
      .field("popSFX", &MinionsData::popSFX)
      .field("finishSFX", &MinionsData::finishSFX);
  // PortalSFX is not among the operations: it returns a routine, while these two are plain void
  // calls without arguments.
  t.op("LevelComplete", &MinionsData::LevelComplete).op("LCSFX", &MinionsData::LCSFX);
}

void PortalAnim::describe(eng::TypeBuilder<PortalAnim>& t) {
  t.field("hide", &PortalAnim::hide)
      .field("scaleOpen", &PortalAnim::scaleOpen)
      .field("part1", &PortalAnim::part1)
      .field("part2", &PortalAnim::part2)
      .field("arrow", &PortalAnim::arrow);
  // Registered by name so that controls and animation events can reach the toggle.
  t.op("ShowHide", &PortalAnim::ShowHide);
}

void SFXRND::describe(eng::TypeBuilder<SFXRND>& t) {
  // PlaySFX overwrites rnd before reading it, so a value set through this field does not steer the
  // choice.
  t.field("wobblet", &SFXRND::wobblet).field("rnd", &SFXRND::rnd);
  t.op("PlaySFX", &SFXRND::PlaySFX);
}

void WobbletSFX::describe(eng::TypeBuilder<WobbletSFX>& t) {
  t.field("wobblet", &WobbletSFX::wobblet).field("rnd", &WobbletSFX::rnd);
  // Cheer can be called by itself and then plays the clip the source already has. PlaySFX
  // schedules it by member pointer, not through this name.
  t.op("PlaySFX", &WobbletSFX::PlaySFX).op("Cheer", &WobbletSFX::Cheer);
}

}  // namespace game
