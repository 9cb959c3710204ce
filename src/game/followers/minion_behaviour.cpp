/*
 * Drives a creature through idle, collected, lost and delivered states by flags that its own
 * trigger handler and the roster set and onStep reads. The order of the checks in onStep matters:
 * lost comes before collected, and a teleport before a delivery. While collected, smoothing pulls
 * it to the follow point.
 */
#include "game/followers/minion_behaviour.h"

#include <cmath>

#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "game/common/hub.h"
#include "game/followers/finish_follow.h"
#include "game/followers/wobblet_sfx.h"
#include "game/play/game_master.h"

namespace game {

namespace {
constexpr float kStill = 1000;       // a smoothing time so long that the follow stands still
constexpr float kBelowPoint = 0.2f;  // creatures hang this far below the follow point
}  // namespace

void MinionBehaviour::onCreate() {
  body_ = object().find<eng::Body>();
  box_ = object().find<eng::Collider>();
  finishFollow_ = object().find<FinishFollow>();
}

void MinionBehaviour::onEnable() {
  lostMinion = false;
  finish = false;
  gameMaster = findHub(world());
}

void MinionBehaviour::onLateFrame() {
  // The follow point may not exist yet at enable, so the search repeats until it is found.
  if (player) return;
  const eng::SceneObject* hubObj = gameMaster ? gameMaster.get() : findHub(world());
  const GameMaster* gm = eng::findOn<GameMaster>(hubObj);
  if (gm && gm->player) player = gm->player->child(1);
}

void MinionBehaviour::onStep() {
  const float t = world().time().clock();
  if (lostMinion) {
    if (body_) body_->setKinematic(false);
    // The roster sets only lostMinion on creatures behind the one hit; clearing this here lets the
    // player collect them again.
    isCollected = false;
    curMinion = 0;
    smoothTime = kStill;
    return idle(t);
  }
  if (!isCollected) return idle(t);
  if (teleport) {
    if (player) object().setPosition(player->position());
    teleport = false;
    // Returning here skips the smoothing and leaves a pending `finish` for the next step.
    return;
  }
  // With smoothMult 0.1, the third creature gets 0.1 * 3 = 0.3 s.
  smoothTime = smoothMult * static_cast<float>(curMinion);
  pos = world().random().range(-0.01f, 0.01f);
  if (finish) {
    smoothTime = kStill;
    curMinion = 0;
    if (box_) box_->setEnabled(false);
    if (finishFollow_) finishFollow_->setEnabled(true);
    finish = false;
    // FinishFollow moves the creature from now on; clearing this keeps later steps out of the
    // follow code.
    isCollected = false;
  }
  if (player) {
    const eng::Vec3 here = object().position();
    const eng::Vec3 fp = player->position();
    object().setPosition(eng::smoothDamp(here, {fp.x, fp.y - kBelowPoint, here.z}, velocity,
                                         smoothTime, world().time().deltaTime()));
  }
  if (!isCollected) idle(t);
}

void MinionBehaviour::idle(float t) {
  const bool kinematic = !body_ || body_->isKinematic();  // no body: moved by code only
  eng::Vec3 p = object().position();
  if (kinematic) {
    pos = std::sin(3 * t) * 0.0005f;
    // Added to the current position on each step, at most 0.0005 * 10 = 0.005 units.
    p.y += pos * 10;
  } else {
    p.x += pos * std::sin(0.5f * t) * 4;
  }
  object().setPosition(p);
}

void MinionBehaviour::onTriggerEnter(eng::Collider& other) {
  const eng::SceneObject& o = other.object();
  if (o.compareTag("Player") && !isCollected) {
    if (lostMinion) {
      // A lost creature was handed to physics; it must be kinematic again before it can follow.
      if (body_) body_->setKinematic(true);
      lostMinion = false;
    }
    if (auto* sfx = childComponent<WobbletSFX>(gameMaster.get(), hub::kPickupSound)) sfx->PlaySFX();
    isCollected = true;
  }
  if (o.compareTag("Enemy") && isCollected) {
    smoothTime = kStill;
    isCollected = false;
    if (body_) body_->setKinematic(false);
    lostMinion = true;
  }
}

}  // namespace game
