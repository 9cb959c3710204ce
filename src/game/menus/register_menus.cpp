// What each component type of this folder says about itself: its authored fields and
// operations. The field codecs are heavy to compile, so these files alone include them.
#include "engine/core/reflect.h"
#include "engine/particles/particle_system.h"
#include "engine/ui/rect.h"
#include "game/menus/compact_panel.h"
#include "game/menus/control_settings_view.h"
#include "game/menus/counted_score.h"
#include "game/menus/hud_widgets.h"
#include "game/menus/level_select_nav.h"
#include "game/menus/load_level.h"
#include "game/menus/menu_buttons.h"
#include "game/menus/menu_cam.h"

namespace game {

// Each call pairs a quoted name with a member pointer. The two are independent, so renaming the
// member leaves the registered name as it was.
void CompactPanel::describe(eng::TypeBuilder<CompactPanel>& t) {
  t.field("watch", &CompactPanel::watch)
      .field("fullHeight", &CompactPanel::fullHeight)
      .field("compactHeight", &CompactPanel::compactHeight);
}

// The three checks have a toggle operation each, while the sliders are registered as fields alone,
// with no operation for a binding to call.
void ControlSettingsView::describe(eng::TypeBuilder<ControlSettingsView>& t) {
  t.field("sizeSlider", &ControlSettingsView::sizeSlider)
      .field("opacitySlider", &ControlSettingsView::opacitySlider)
      .field("sizeText", &ControlSettingsView::sizeText)
      .field("opacityText", &ControlSettingsView::opacityText)
      .field("leftHandedCheck", &ControlSettingsView::leftHandedCheck)
      .field("followThumbCheck", &ControlSettingsView::followThumbCheck)
      .field("vibrationCheck", &ControlSettingsView::vibrationCheck)
      .field("previewJoystick", &ControlSettingsView::previewJoystick)
      .field("previewJump", &ControlSettingsView::previewJump)
      .op("ToggleLeftHanded", &ControlSettingsView::ToggleLeftHanded)
      .op("ToggleFollowThumb", &ControlSettingsView::ToggleFollowThumb)
      .op("ToggleVibration", &ControlSettingsView::ToggleVibration);
}

// The type registers no fields and no operations.
void CountedScore::describe(eng::TypeBuilder<CountedScore>&) {}

// GameMaster drives this through DiamondsAdded::show, passing the signed text with true for a
// credit and false for the restart price.
void DiamondsAdded::describe(eng::TypeBuilder<DiamondsAdded>& t) {
  t.field("txt", &DiamondsAdded::txt)
      .field("delay", &DiamondsAdded::delay)
      .field("disappear", &DiamondsAdded::disappear)
      .field("plusCol", &DiamondsAdded::plusCol)
      .field("minusCol", &DiamondsAdded::minusCol)
      .field("curCol", &DiamondsAdded::curCol)
      .op("Hide", &DiamondsAdded::Hide)
      .op("Disable", &DiamondsAdded::Disable);
}

// GameMaster::ReloadScene looks this component up on the SaveData object and hands it the text
// "-5" with a gain of false, so that the restarted level can show the price paid.
void CarriedCredit::describe(eng::TypeBuilder<CarriedCredit>& t) {
  t.field("label", &CarriedCredit::label).field("gain", &CarriedCredit::gain);
}

void StarsAnim::describe(eng::TypeBuilder<StarsAnim>& t) {
  t.field("mainCam", &StarsAnim::mainCam)
      .field("curStar", &StarsAnim::curStar)
      .field("spr", &StarsAnim::spr);
}

void Fade::describe(eng::TypeBuilder<Fade>& t) {
  t.field("delayFadeOut", &Fade::delayFadeOut)
      .field("startFadeOut", &Fade::startFadeOut)
      .field("startFadeIn", &Fade::startFadeIn)
      .field("delayFadeIn", &Fade::delayFadeIn)
      .field("fadeIn", &Fade::fadeIn)
      .op("ActivateFadeOut", &Fade::ActivateFadeOut)
      .op("ActivateFadeIn", &Fade::ActivateFadeIn);
}

// GameMaster::ShowLC copies mult after it has activated the window. The fill there has a colour
// for 2 and for 4; another value still multiplies the reward but leaves the colour as it was.
void MultRandom::describe(eng::TypeBuilder<MultRandom>& t) { t.field("mult", &MultRandom::mult); }

// An authored location holds at most until the first MenuCam::MainMenu, which writes 0 into it
// directly.
void LevelSelectNav::describe(eng::TypeBuilder<LevelSelectNav>& t) {
  t.field("location", &LevelSelectNav::location)
      .field("locations", &LevelSelectNav::locations)
      .field("prev", &LevelSelectNav::prev)
      .field("next", &LevelSelectNav::next)
      .field("totalStars", &LevelSelectNav::totalStars)
      .field("totalStarsTxt", &LevelSelectNav::totalStarsTxt)
      .op("Next", &LevelSelectNav::Next)
      .op("Prev", &LevelSelectNav::Prev)
      .op("BtnSnd", &LevelSelectNav::BtnSnd);
}

// Level is the one entry a binding can call; the rest is data. The stars are three separate fields
// because each call takes a single member pointer.
void LoadLevel::describe(eng::TypeBuilder<LoadLevel>& t) {
  t.field("curLev", &LoadLevel::curLev)
      .field("stars", &LoadLevel::stars)
      .field("star_01", &LoadLevel::star_01)
      .field("star_02", &LoadLevel::star_02)
      .field("star_03", &LoadLevel::star_03)
      .field("starsToUnlock", &LoadLevel::starsToUnlock)
      .field("levManager", &LoadLevel::levManager)
      .op("Level", &LoadLevel::Level);
}

// PlayBtn reaches LoadLevelSelect through a call delayed by half a second, so binding
// LoadLevelSelect itself skips that wait. Settings here only flips hideSettings; the MenuCam
// operation of the same name is the one that moves the camera.
void MenuButtons::describe(eng::TypeBuilder<MenuButtons>& t) {
  t.field("hide", &MenuButtons::hide)
      .field("scaleUp", &MenuButtons::scaleUp)
      .field("portal", &MenuButtons::portal)
      .field("part1", &MenuButtons::part1)
      .field("part2", &MenuButtons::part2)
      .field("diamond", &MenuButtons::diamond)
      .field("diamondSpark", &MenuButtons::diamondSpark)
      .field("hideDiamond", &MenuButtons::hideDiamond)
      .field("hideSettings", &MenuButtons::hideSettings)
      .op("Settings", &MenuButtons::Settings)
      .op("ShowHide", &MenuButtons::ShowHide)
      .op("PlayBtn", &MenuButtons::PlayBtn)
      .op("LoadLevelSelect", &MenuButtons::LoadLevelSelect)
      .op("HidePortal", &MenuButtons::HidePortal)
      .op("ShowPortal", &MenuButtons::ShowPortal);
}

// The Down and Up operations of a slider belong together: without the Up, the slider keeps
// overwriting the stored volume while the settings view is open. Values authored for
// musicVolSlider and sfxVolSlider do not last, since onEnable clears both. MainMenu and
// SettingsClose raise the same view flag, but MainMenu also brings the portal back and resets the
// level select's location.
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

}  // namespace game
