#include "game/menus/menu_cam.h"

#include "engine/core/reflect.h"
#include "engine/platform/share.h"
#include "game/menus/level_select_nav.h"
#include "game/menus/menu_buttons.h"
#include "game/progress/save_data.h"

namespace game {

void MenuCam::describe(eng::TypeBuilder<MenuCam>& t) {
  t.field("ls", &MenuCam::ls)
      .field("menu", &MenuCam::menu)
      .field("settings", &MenuCam::settings)
      .field("playBtn", &MenuCam::playBtn)
      .field("levelSelect", &MenuCam::levelSelect)
      .field("musicVolSlider", &MenuCam::musicVolSlider)
      .field("sfxVolSlider", &MenuCam::sfxVolSlider)
      .field("musicVol", &MenuCam::musicVol)
      .field("sfxVol", &MenuCam::sfxVol)
      .field("shareURL", &MenuCam::shareURL)
      .op("Settings", &MenuCam::Settings)
      .op("Set", &MenuCam::Set)
      .op("MainMenu", &MenuCam::MainMenu)
      .op("SettingsClose", &MenuCam::SettingsClose)
      .op("MusicVolDown", &MenuCam::MusicVolDown)
      .op("MusicVolUp", &MenuCam::MusicVolUp)
      .op("SFXVolDown", &MenuCam::SFXVolDown)
      .op("SFXVolUp", &MenuCam::SFXVolUp)
      .op("Share", &MenuCam::Share);
}

void MenuCam::onEnable() {
  musicVolSlider = false;
  sfxVolSlider = false;
  // A level left while paused must not leave the menu frozen.
  world().time().setTimeScale(1);
}

void MenuCam::Settings() { invoke(&MenuCam::Set, 0.5f); }

void MenuCam::Set() {
  settings = true;
  ls = false;
  menu = false;
}

void MenuCam::MainMenu() {
  settings = false;
  ls = false;
  menu = true;
  if (MenuButtons* b = playBtn.find<MenuButtons>()) {
    b->hide = false;
    b->ShowPortal();
  }
  if (LevelSelectNav* nav = levelSelect.find<LevelSelectNav>()) nav->location = 0;
}

void MenuCam::SettingsClose() {
  settings = false;
  ls = false;
  menu = true;
}

void MenuCam::Share() { eng::platform::share(shareURL); }

void MenuCam::glideTo(float x, float dt) {
  eng::Vec3 p = object().localPosition();
  p.x = eng::approach(p.x, x, dt, kGlideRate);
  object().setLocalPosition(p);
}

// The sliders follow the stored volume except while held, when they set it.
static void syncSlider(eng::Slider* slider, bool held, float& stored) {
  if (!slider) return;
  if (held)
    stored = slider->value;
  else
    slider->value = stored;
}

void MenuCam::onStep() {
  const float dt = world().time().deltaTime();
  if (ls) glideTo(kLevelSelectX, dt);
  if (menu) glideTo(kMenuX, dt);
  if (settings) {
    if (SaveData* data = SaveData::of(world())) {
      syncSlider(musicVol.get(), musicVolSlider, data->musicVol);
      syncSlider(sfxVol.get(), sfxVolSlider, data->sfxVol);
    }
    glideTo(kSettingsX, dt);
  }
}

}  // namespace game
