#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {
class Animator;
class Collider;
class SceneObject;
}  // namespace eng

namespace game {

// Moves the player character without a physics body: integrates its own velocity each frame,
// moves the object, pushes it out of the colliders it overlaps and finds from those pushes
// whether it stands on ground. Units: world units and world units per second.
class CharacterController2D final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "CharacterController2D";
  static void describe(eng::TypeBuilder<CharacterController2D>& t);

  // Tuning, stored with the player template.
  float speed = 9;                // horizontal speed at move input 1
  float walkAcceleration = 75;    // toward the target speed while grounded, units/s²
  float airAcceleration = 30;     // the same while airborne
  float groundDeceleration = 70;  // toward 0 without input while grounded (0 in the air)
  float jumpHeight = 4;

  eng::Ref<eng::Collider> boxCollider;
  bool isJumping = false;  // kept for authored content; nothing reads it
  eng::Vec2 velocity{0, 0};
  eng::Ref<eng::SceneObject> joystick;  // the object named "JoystickHandler"
  bool jumpButton = false;              // a jump waits for the next grounded frame step
  bool dealDamage = false;              // the character has been hit
  bool damageAnim = false;              // the hit reaction is due at the next frame step
  eng::Ref<eng::Animator> anim;
  eng::Ref<eng::SceneObject> gameMaster;  // the hub object
  bool moveDown = false;                  // the joystick is held down
  eng::Vec3 tpPos{0, 0, 0};               // pending teleport destination, world position
  bool grounded = false;
  float springHeight = 0;  // spring launch factor, set on the template
  bool rbRemove = false;   // remove the turbo body at the next jump
  bool dmgsnd = false;     // the damage sound has played this attempt
  bool playChoir = false;
  bool turboSFX = false;

  // √(2 × jumpHeight × |g.y|) with the physics world's gravity as it is now.
  float jumpVelocity() const;
  // The joystick's x reduced to the five levels -0.8, -0.3, 0, 0.3, 0.8.
  static float quantiseMove(float x);

  void Jump();
  void ReloadScene();
  // The second half of a teleport, run 0.4 s after entering an armed pad (trigger_zones.cpp).
  void Teleport();

  void onCreate() override;
  void onEnable() override;
  void onFrame() override;
  // The level's zones, told apart by the tag of the other object (trigger_zones.cpp).
  void onTriggerEnter(eng::Collider& other) override;
  void onTriggerStay(eng::Collider& other) override;
  void onTriggerExit(eng::Collider& other) override;

 private:
  eng::Vec2 gravity() const;
  void playDamageSound();
  void playJumpSound();
  void setAnim(bool run, bool jump, bool damage);
  void pushOut();
  void hit();
  void setLocalHeight(float y);
  void startTeleport(eng::SceneObject& zone);
  void springLaunch(eng::SceneObject& zone);
  void bonusArea();
  void turboPush();

  // The pad the pending teleports land on: kept disarmed until the player stands on it.
  eng::Ref<eng::SceneObject> tpPad_;
  std::vector<eng::Collider*> hits_;  // the push-out's query, kept so a frame does not allocate
};

}  // namespace game
