#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace eng {
class ParticleSystem;
}

namespace game {

// A group of menu buttons that grows to scaleUp or shrinks away, with the decoration around the
// play button (portal, particles, diamond) and the hand-over to the level select.
class MenuButtons final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "MenuButtons";
  static void describe(eng::TypeBuilder<MenuButtons>& t);

  static constexpr float kScaleRate = 20;
  static constexpr eng::Vec3 kSparkPos{635.6f, 180.97f, 0};
  static constexpr eng::Vec3 kSparkScale{120, 120, 0};

  bool hide = false;
  eng::Vec3 scaleUp{1, 1, 1};
  eng::Ref<eng::SceneObject> portal;  // carries PortalAnim
  eng::Ref<eng::ParticleSystem> part1, part2;
  eng::Ref<eng::SceneObject> diamond;
  eng::TemplateRef diamondSpark;
  bool hideDiamond = false;
  eng::Ref<eng::SceneObject> mainCam;
  bool hideSettings = false;

  void Settings() { hideSettings = !hideSettings; }
  void ShowHide();
  void PlayBtn() { invoke(&MenuButtons::LoadLevelSelect, 0.5f); }
  void LoadLevelSelect();
  void HidePortal();
  void ShowPortal();

  void onCreate() override;
  void onStep() override;
};

}  // namespace game
