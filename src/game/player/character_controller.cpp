#include "game/player/character_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "game/common/hub.h"
#include "game/common/vibration.h"
#include "game/followers/sfx_rnd.h"
#include "game/play/game_master.h"
#include "game/player/left_joystick.h"

namespace game {

using eng::Vec2;
using eng::Vec3;

float CharacterController2D::quantiseMove(float x) {
  // The bounds ±0.3 belong to the slow level; anything else (0, NaN) stands still.
  if (x > 0.3f) return 0.8f;
  if (x > 0) return 0.3f;
  if (x < -0.3f) return -0.8f;
  if (x < 0) return -0.3f;
  return 0;
}

Vec2 CharacterController2D::gravity() const {
  const eng::Physics* physics = eng::Physics::of(world());
  return physics ? physics->gravity() : Vec2{0, 0};
}

float CharacterController2D::jumpVelocity() const {
  return std::sqrt(2 * jumpHeight * std::fabs(gravity().y));
}

void CharacterController2D::onCreate() {
  moveDown = false;
  eng::SceneObject* visual = object().child(0);
  anim.reset(eng::findOn<eng::Animator>(visual));
  dealDamage = false;
  damageAnim = false;
  boxCollider.reset(object().find<eng::Collider>());
  // Room for what the push-out's box may touch at once, so that play does not grow it.
  hits_.reserve(32);
}

void CharacterController2D::onEnable() {
  rbRemove = false;
  dmgsnd = false;
  playChoir = false;
  turboSFX = false;
  gameMaster.reset(findHub(world()));
  joystick.reset(world().findByName("JoystickHandler"));
}

void CharacterController2D::setAnim(bool run, bool jump, bool damage) {
  eng::Animator* a = anim.get();
  if (!a) return;
  a->setBool("run", run);
  a->setBool("jump", jump);
  a->setBool("damage", damage);
}

void CharacterController2D::playDamageSound() {
  if (auto* source = childComponent<eng::AudioSource>(gameMaster.get(), hub::kDamageSound))
    source->play();
}

void CharacterController2D::playJumpSound() {
  if (auto* player = childComponent<SFXRND>(gameMaster.get(), hub::kJumpSound)) player->PlaySFX();
}

void CharacterController2D::onFrame() {
  const GameMaster* master = gameMaster.find<GameMaster>();
  if (master && master->levelComplete) return;

  if (const eng::Input* input = eng::Input::of(world()); input && input->keyDown("space")) Jump();

  Vec3 stick{0, 0, 0};
  if (eng::SceneObject* j = joystick.get())
    if (const LeftJoystick* left = j->find<LeftJoystick>()) stick = left->inputVector;
  const float m = quantiseMove(stick.x);
  moveDown = stick.y <= -0.5f;

  // Facing; the z scale becomes 0.
  if (m < 0) object().setLocalScale({-1, 1, 0});
  if (m > 0) object().setLocalScale({1, 1, 0});

  if (dealDamage && damageAnim) {
    if (!dmgsnd) {
      playDamageSound();
      vibrate(world(), kHitPulseMs);
      dmgsnd = true;
    }
    setAnim(false, false, true);
    invoke(&CharacterController2D::ReloadScene, 1.0f);
    damageAnim = false;
    velocity.y = jumpVelocity();
  } else if (!dealDamage && grounded) {
    setAnim(m != 0, false, false);
    velocity.y = 0;
    if (jumpButton) {
      playJumpSound();
      vibrate(world(), kJumpPulseMs);
      setAnim(false, true, false);
      jumpButton = false;
      velocity.y = jumpVelocity();
    }
  }

  const float dt = world().time().deltaTime();
  const float acceleration = grounded ? walkAcceleration : airAcceleration;
  const float deceleration = grounded ? groundDeceleration : 0;
  if (m != 0)
    velocity.x = eng::moveTowards(velocity.x, speed * m, acceleration * dt);
  else
    velocity.x = eng::moveTowards(velocity.x, 0, deceleration * dt);

  velocity.y += gravity().y * dt;
  const eng::Vec3 delta{velocity.x * dt, velocity.y * dt, 0};
  // A long frame (up to a third of a second) could carry the box past a floor in one move. Such
  // a move is made in pieces no longer than half the box, each followed by the push-out; a
  // normal frame is one piece, exactly the move and push-out as they stand.
  int pieces = 1;
  if (const eng::Collider* own = boxCollider.get()) {
    const eng::Vec3 scale = object().lossyScale();
    const float half =
        0.5f * std::min(std::fabs(own->size.x * scale.x), std::fabs(own->size.y * scale.y));
    const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    if (half > 0 && length > half)
      pieces = static_cast<int>(std::min(64.0f, std::ceil(length / half)));
  }
  grounded = false;
  for (int i = 0; i < pieces; ++i) {
    object().translate(delta / static_cast<float>(pieces));
    pushOut();
  }
}

void CharacterController2D::pushOut() {
  const eng::Collider* own = boxCollider.get();
  const eng::Physics* physics = eng::Physics::of(world());
  if (!own || !physics) return;
  // The box is centred on the object itself: the collider's offset and the scale are not used.
  physics->overlapBox(object().position().xy(), own->size, hits_);
  for (eng::Collider* hit : hits_) {
    if (hit == own) continue;
    const eng::Separation s = physics->separation(*hit, *own);
    if (!s.valid || !s.overlapped) continue;
    const Vec2 move = s.pointA - s.pointB;
    object().translate({move.x, move.y, 0});
    // Less than 90° from straight up; a zero-length move counts as 0°.
    const float length = move.length();
    const bool upward = length < 1e-15f || move.y / length > 0;
    if (upward && velocity.y < 0) grounded = true;
  }
}

void CharacterController2D::Jump() {
  if (!grounded) return;
  eng::Body* turboBody = rbRemove ? object().find<eng::Body>() : nullptr;
  if (turboBody) {
    turboSFX = false;
    object().removeComponent(*turboBody);
    rbRemove = false;
  }
  jumpButton = true;
}

void CharacterController2D::ReloadScene() {
  world().time().setTimeScale(0);
  const GameMaster* master = gameMaster.find<GameMaster>();
  if (eng::SceneObject* window = master ? master->reloadLevel.get() : nullptr)
    window->setActive(true);
  dealDamage = false;
}

}  // namespace game
