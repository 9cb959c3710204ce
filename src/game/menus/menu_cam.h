#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/ui/widgets.h"

namespace game {

// The menu camera: glides along x between the settings (left), the main menu and the level
// select (right), runs the settings view's volume sliders and opens the share sheet.
class MenuCam final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "MenuCam";
  static void describe(eng::TypeBuilder<MenuCam>& t);

  static constexpr float kMenuX = 1336.69f;
  static constexpr float kLevelSelectX = 4261;
  static constexpr float kSettingsX = -1577;
  static constexpr float kGlideRate = 20;

  bool ls = false;
  bool menu = false;
  bool settings = false;
  eng::Ref<eng::SceneObject> playBtn;      // carries MenuButtons
  eng::Ref<eng::SceneObject> levelSelect;  // carries LevelSelectNav
  bool musicVolSlider = false;
  bool sfxVolSlider = false;
  eng::Ref<eng::Slider> musicVol;
  eng::Ref<eng::Slider> sfxVol;
  std::string shareURL;

  void Settings();
  void Set();
  void MainMenu();
  void SettingsClose();
  void MusicVolDown() { musicVolSlider = true; }
  void MusicVolUp() { musicVolSlider = false; }
  void SFXVolDown() { sfxVolSlider = true; }
  void SFXVolUp() { sfxVolSlider = false; }
  void Share();

  void onEnable() override;
  void onStep() override;

 private:
  void glideTo(float x, float dt);
};

}  // namespace game
