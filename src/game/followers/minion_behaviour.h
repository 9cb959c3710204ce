#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {
class Body;
class Collider;
}  // namespace eng

namespace game {

class FinishFollow;

// One Wobblet: floats in place until the player touches it, then trails the player's follow
// point with a lag that grows with its chain position; knocked loose by hazards; handed to
// FinishFollow when the roster delivers it.
class MinionBehaviour final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "MinionBehaviour";
  static void describe(eng::TypeBuilder<MinionBehaviour>& t);

  eng::Ref<eng::SceneObject> player;  // the player's follow point (its child 1)
  eng::Ref<eng::SceneObject> gameMaster;
  float smoothTime = 0.3f;
  eng::Vec3 velocity{0, 0, 0};
  bool isCollected = false;
  int curMinion = 0;  // chain slot + 1; 0 outside the chain
  float pos = 0;      // wobble amplitude
  float smoothMult = 0;
  bool lostMinion = false;
  bool finish = false;
  bool teleport = false;

  void onCreate() override;
  void onEnable() override;
  void onLateFrame() override;
  void onStep() override;
  void onTriggerEnter(eng::Collider& other) override;

 private:
  void idle(float t);

  eng::Ref<eng::Body> body_;
  eng::Ref<eng::Collider> box_;
  eng::Ref<FinishFollow> finishFollow_;
};

}  // namespace game
