#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"

namespace eng {
class AudioSource;
class Collider;
}  // namespace eng

namespace game {

// A prop's own sound: plays the sound source on its object when the prop does what the sound
// belongs to, and only while the player is within `hearing` world units, so that the props
// across the level stay quiet. It only reads the prop, so a replay plays the same without it.
// `when` names the moment:
//   "on", "off"  the watched object comes on or goes off (active, with its collider enabled)
//   "turn"       the watched object's motion turns back, across or up and down
//   "rise"       the watched object starts moving up
//   "touch"      the player enters a trigger collider on this object (heard wherever it is)
//   "near"       a loop that plays while the player is within hearing
class PropSound final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "PropSound";
  static void describe(eng::TypeBuilder<PropSound>& t);

  std::string when = "on";
  eng::Ref<eng::SceneObject> watch;
  float hearing = 12;

  void onFirstFrame() override;
  void onStep() override;
  void onFrame() override;
  void onTriggerEnter(eng::Collider& other) override;

 private:
  bool inHearing();
  void play(bool anywhere = false);
  eng::Vec3 watchedAt() const;
  bool watchedOn() const;

  eng::Ref<eng::SceneObject> player_;
  bool wasOn_ = false;
  eng::Vec3 last_{};
  // The sign of the last motion across and up that was not a standstill.
  int way_[2] = {0, 0};
};

}  // namespace game
