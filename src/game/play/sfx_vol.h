#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class AudioSource;
}

namespace game {

// On an effect's sound source: applies the saved effect volume when created and, while the
// play scene is paused (so the pause window's slider may move it), in every frame.
class SFXVol final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "SFXVol";
  static void describe(eng::TypeBuilder<SFXVol>& t);

  void onCreate() override;
  void onFrame() override;

 private:
  eng::Ref<eng::AudioSource> aSource;
  eng::Ref<eng::SceneObject> gameMaster;  // the object tagged "MainCamera"
};

}  // namespace game
