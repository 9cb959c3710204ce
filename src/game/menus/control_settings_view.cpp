/*
 * Ties the controls of the settings view to one stored ControlSettings value. onEnable() loads it
 * and puts it into the sliders; from then on the toggles and the slider reading in onFrame() each
 * build a changed copy and pass it to change(), which clamps it, stores it and redraws the
 * preview. The preview is worked out from the layout captured on the first enable, so repeated
 * changes do not add up.
 */
#include "game/menus/control_settings_view.h"

#include <cmath>
#include <string>

#include "engine/platform/haptics.h"
#include "engine/platform/prefs.h"
#include "engine/ui/rect.h"
#include "engine/ui/widgets.h"
#include "game/common/vibration.h"

namespace game {

void ControlSettingsView::onEnable() {
  // Captured once only: showPreview() overwrites these same rects, so a second capture on a later
  // enable would take mirrored and scaled values for the authored ones.
  if (!authored_) {
    auto take = [](const eng::UiRect* r, Authored& a) {
      if (!r) return;
      a = {r->anchorMin(), r->pivot(), r->anchoredPosition(), r->sizeDelta(), 1};
      if (const eng::Image* img = r->object().find<eng::Image>()) a.alpha = img->color.a;
    };
    take(previewJoystick.get(), joystick_);
    take(previewJump.get(), jump_);
    authored_ = true;
  }
  settings_ = ControlSettings::load(eng::platform::Prefs::of(world()));
  // The sliders must hold the loaded values before onFrame() runs, or it would read their old
  // positions and store those over the settings.
  if (eng::Slider* s = sizeSlider.get()) s->setValue(static_cast<float>(settings_.size));
  if (eng::Slider* s = opacitySlider.get()) s->setValue(static_cast<float>(settings_.opacity));
  if (auto* haptics = eng::platform::Haptics::of(world())) haptics->setEnabled(settings_.vibration);
  showPreview();
}

void ControlSettingsView::change(const ControlSettings& s) {
  // onFrame() comes through here every frame, so this return keeps an unchanged value from being
  // stored and redrawn each time.
  if (s == settings_) return;
  settings_ = s.clamped();
  settings_.store(eng::platform::Prefs::of(world()));
  showPreview();
}

void ControlSettingsView::ToggleLeftHanded() {
  ControlSettings s = settings_;
  s.leftHanded = !s.leftHanded;
  change(s);
}

void ControlSettingsView::ToggleFollowThumb() {
  ControlSettings s = settings_;
  s.followThumb = !s.followThumb;
  change(s);
}

void ControlSettingsView::ToggleVibration() {
  ControlSettings s = settings_;
  s.vibration = !s.vibration;
  change(s);
  if (auto* haptics = eng::platform::Haptics::of(world())) haptics->setEnabled(s.vibration);
  // Switched on, it says so the way it will in play.
  if (s.vibration) vibrate(world(), kJumpPulseMs);
}

void ControlSettingsView::onFrame() {
  // The sliders give whole percents; the stored value follows them at once.
  ControlSettings s = settings_;
  if (const eng::Slider* slider = sizeSlider.get())
    s.size = static_cast<int>(std::lround(slider->value));
  if (const eng::Slider* slider = opacitySlider.get())
    s.opacity = static_cast<int>(std::lround(slider->value));
  change(s);
}

void ControlSettingsView::showPreview() {
  if (eng::Text* t = sizeText.get()) t->text = std::to_string(settings_.size) + " %";
  if (eng::Text* t = opacityText.get()) t->text = std::to_string(settings_.opacity) + " %";
  if (eng::Image* i = leftHandedCheck.get()) i->setEnabled(settings_.leftHanded);
  if (eng::Image* i = followThumbCheck.get()) i->setEnabled(settings_.followThumb);
  if (eng::Image* i = vibrationCheck.get()) i->setEnabled(settings_.vibration);
  // The little screen: the sizes, sides and opacity the play scene will use.
  auto place = [this](eng::UiRect* r, const Authored& a) {
    if (!r) return;
    const bool swap = settings_.leftHanded;
    // Left-handed play mirrors the layout: an anchor at x 0.25 goes to 0.75, a pivot at 0 to 1 and
    // a position of 40 to -40, which keeps the distance to the edge and changes the side.
    const float ax = swap ? 1 - a.anchor.x : a.anchor.x;
    r->setAnchors({ax, a.anchor.y}, {ax, a.anchor.y});
    r->setPivot({swap ? 1 - a.pivot.x : a.pivot.x, a.pivot.y});
    r->setAnchoredPosition({swap ? -a.position.x : a.position.x, a.position.y});
    r->setSizeDelta(a.size * settings_.scale());
    if (eng::Image* img = r->object().find<eng::Image>())
      img->color.a = a.alpha * settings_.alpha();
  };
  place(previewJoystick.get(), joystick_);
  place(previewJump.get(), jump_);
}

}  // namespace game
