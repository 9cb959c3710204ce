/*
 * Moves the menu camera by flags. The button handlers choose a view by raising one flag and
 * clearing the other two, and onStep eases the camera's local x toward the target of a raised
 * flag. The volume sliders exchange values with SaveData only while the settings flag is up.
 */
#include "game/menus/menu_cam.h"

#include "engine/platform/share.h"
#include "game/menus/level_select_nav.h"
#include "game/menus/menu_buttons.h"
#include "game/progress/save_data.h"

namespace game {

void MenuCam::onEnable() {
  musicVolSlider = false;
  sfxVolSlider = false;
  // A level left while paused must not leave the menu frozen.
  world().time().setTimeScale(1);
}

// The view flags, and so the glide target, stay as they are until Set runs half a second later.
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

void MenuCam::Share() { eng::platform::ShareSheet::of(world()).share(shareURL); }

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
  // The flags are tested independently, so two raised together would pull the camera toward two
  // targets in one step.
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
