/*
 * Turns a particle contact with the player into two flags on its CharacterController2D; no damage
 * is applied here.
 */
#include "game/props/venom_part.h"

#include "engine/core/scene_object.h"
#include "game/player/character_controller.h"

namespace game {

void VenomPart::onParticleHit(eng::SceneObject& other) {
  if (!other.compareTag("Player")) return;
  if (auto* cc = other.find<CharacterController2D>()) {
    cc->dealDamage = true;
    cc->damageAnim = true;
  }
}

}  // namespace game
