// The player's reactions to the trigger zones of a level, told apart by the zone object's tag,
// and the delayed second half of a teleport.
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/platform/prefs.h"
#include "game/common/hub.h"
#include "game/followers/minion_behaviour.h"
#include "game/followers/minions_data.h"
#include "game/play/current_level.h"
#include "game/play/game_master.h"
#include "game/play/level_manager.h"
#include "game/player/character_controller.h"
#include "game/progress/level_records.h"
#include "game/props/bounce_movement.h"
#include "game/props/hazards.h"
#include "game/props/scale_tp.h"

namespace game {

namespace {

// Heights, local to the level root, that the lift and the bonus-area drop put the player at.
constexpr float kLiftHeight = -300;
constexpr float kBonusDropHeight = -700;
// Seconds between touching a pad and the move, during which the ScaleTP effect is already enabled.
constexpr float kTeleportDelay = 0.4f;
constexpr float kTurboForce = 50;

eng::AudioSource* hubSound(const eng::Ref<eng::SceneObject>& hubObject, std::size_t child) {
  return childComponent<eng::AudioSource>(hubObject.get(), child);
}

// Accepts null, so a missing sound does not stop the rest of a reaction.
void play(eng::AudioSource* source) {
  if (source) source->play();
}

}  // namespace

// One chain, so a zone sets off a single reaction on entry; onTriggerStay() tests each tag
// separately.
void CharacterController2D::onTriggerEnter(eng::Collider& other) {
  eng::SceneObject& zone = other.object();
  if (zone.compareTag("Enemy")) {
    hit();
  } else if (zone.compareTag("SteamPipe")) {
    hit();
  } else if (zone.compareTag("SteamPipeUp")) {
    setLocalHeight(kLiftHeight);
  } else if (zone.compareTag("Monster")) {
    if (auto* monster = zone.find<BounceMovement>()) monster->collidingPl = true;
  } else if (zone.compareTag("Teleport")) {
    startTeleport(zone);
  } else if (zone.compareTag("Finish")) {
    if (eng::SceneObject* h = gameMaster.get())
      if (auto* roster = h->find<MinionsData>()) roster->finish = true;
  } else if (zone.compareTag("Spring")) {
    springLaunch(zone);
  }
}

void CharacterController2D::onTriggerStay(eng::Collider& other) {
  const eng::SceneObject& zone = other.object();
  // moveDown is tested on each stay call, so it may be set well after the player entered the area.
  if (zone.compareTag("BonusArea") && moveDown) setLocalHeight(kBonusDropHeight);
  if (zone.compareTag("Turbo")) turboPush();
  if (zone.compareTag("EnteredBonusArea")) bonusArea();
  // Repeats the entry's hit, so a player who remains in the zone is hit again after the damage
  // flags have been cleared.
  if (zone.compareTag("Enemy")) hit();
  if (zone.compareTag("SteamPipe")) hit();
}

void CharacterController2D::onTriggerExit(eng::Collider& other) {
  const eng::SceneObject& zone = other.object();
  if (zone.compareTag("Teleport")) {
    // Re-arms a pad that startTeleport() disarmed as the destination, once the player has stepped
    // off it.
    if (auto* pad = zone.find<game::Teleport>(); pad && !pad->active) pad->active = true;
  } else if (zone.compareTag("Turbo")) {
    rbRemove = true;
  }
}

// Only raises flags, so several hits before they are read count as one. The player takes no damage
// while the level-complete window is showing; a missing master or window counts as not showing.
void CharacterController2D::hit() {
  const GameMaster* master = gameMaster.find<GameMaster>();
  const eng::SceneObject* window = master ? master->levelCompleteWin.get() : nullptr;
  if (window && window->activeInHierarchy()) return;
  dealDamage = true;
  damageAnim = true;
}

void CharacterController2D::setLocalHeight(float y) {
  eng::Vec3 p = object().localPosition();
  p.y = y;
  object().setLocalPosition(p);
}

void CharacterController2D::startTeleport(eng::SceneObject& zone) {
  auto* pad = zone.find<game::Teleport>();
  if (!pad || !pad->active) return;
  eng::SceneObject* destination = pad->tp2.get();
  // A pad authored without a destination has nowhere to send the player.
  if (!destination) return;
  play(hubSound(gameMaster, hub::kTeleportSound));
  // Disarmed before the player gets there, or entering the destination's trigger would start a
  // teleport straight back.
  if (auto* arrival = destination->find<game::Teleport>()) arrival->active = false;
  if (auto* effect = object().find<ScaleTP>()) effect->setEnabled(true);
  invoke(&CharacterController2D::Teleport, kTeleportDelay);
  pad->Spark();
  // The place is copied now, so a destination that moves during the delay does not change it. A
  // second teleport started within the delay overwrites it for both pending calls.
  tpPos = destination->position();
  tpPad_.reset(destination);
}

void CharacterController2D::Teleport() {
  // Leaving the destination between two pending teleports re-armed it: disarm it again, so
  // that arriving there never sends the player back.
  if (eng::SceneObject* arrival = tpPad_.get())
    if (auto* pad = arrival->find<game::Teleport>()) pad->active = false;
  const eng::Vec3 here = object().position();
  // Keeps the player's own z, so the pad's depth does not change the player's.
  object().setPosition({tpPos.x, tpPos.y, here.z});
  const MinionsData* roster = gameMaster.find<MinionsData>();
  if (!roster) return;
  // The collected creatures are only flagged here, after the player has moved. Empty slots and
  // creatures without the behaviour are skipped.
  for (const auto& slot : roster->minionsCollected)
    if (eng::SceneObject* creature = slot.get())
      if (auto* b = creature->find<MinionBehaviour>()) b->teleport = true;
}

void CharacterController2D::springLaunch(eng::SceneObject& zone) {
  // The speed that rises to a height h is sqrt(2 * h * g), with h = jumpHeight * springHeight, so
  // springHeight multiplies the normal jump. With 2, 3 and gravity -10 it is sqrt(120), about
  // 10.95, for a rise of 6.
  velocity.y = std::sqrt(2 * jumpHeight * springHeight * std::fabs(gravity().y));
  if (eng::AudioSource* sound = hubSound(gameMaster, hub::kSpringSound)) {
    sound->pitch = world().random().range(1.0f, 1.5f);
    sound->play();
  }
  if (auto* spring = zone.find<SpringAnim>()) {
    spring->press = true;
    if (auto* p = spring->part1.get()) p->play();
    if (auto* p = spring->part2.get()) p->play();
  }
  grounded = false;
}

void CharacterController2D::bonusArea() {
  // Called on each stay step, so the flag keeps the sound from starting over every time.
  if (!playChoir) {
    play(hubSound(gameMaster, hub::kChoir));
    playChoir = true;
  }
  const LevelManager* manager = currentLevelManager(gameMaster.find<GameMaster>());
  if (!manager) return;
  auto& prefs = eng::platform::Prefs::of(world());
  const std::string key = bonusRecordKey(manager->curLev);
  // Written only when the key is absent, which keeps an existing record and saves a write on each
  // further step.
  if (!prefs.has(key)) prefs.setInt(key, 1);
}

void CharacterController2D::turboPush() {
  eng::Body* body = object().find<eng::Body>();
  // The body is added on the first push and reused by later ones. Its rotation is frozen so that
  // physics forces do not tip the player over.
  if (!body) {
    body = &object().add<eng::Body>();
    body->setFreezeRotation(true);
  }
  if (!turboSFX) {
    play(hubSound(gameMaster, hub::kTurboSound));
    turboSFX = true;
  }
  // The right direction follows rotation, not the facing flip: the push is toward world +x.
  const eng::Vec3 right = object().right();
  // Applied again on each stay step, so the push lasts as long as the contact. An unrotated player
  // gets a force of (50, 0).
  body->addForce({kTurboForce * right.x, kTurboForce * right.y});
}

}  // namespace game
