/*
 * Scales a menu object in and out and clears away the portal, particles and diamond that go with
 * it. The methods mostly set flags or start and stop particles, and onStep() turns the flags into
 * motion, easing scales and setting the turning speed of a Rot on the same object.
 */
#include "game/menus/menu_buttons.h"

#include "engine/particles/particle_system.h"
#include "game/common/hub.h"
#include "game/followers/portal_anim.h"
#include "game/menus/menu_cam.h"
#include "game/props/bounce_movement.h"

namespace game {

void MenuButtons::onCreate() { mainCam.reset(world().findWithTag(kHubTag)); }

void MenuButtons::ShowHide() {
  hide = !hide;
  invoke(&MenuButtons::HidePortal, 0.1f);
}

void MenuButtons::LoadLevelSelect() {
  if (MenuCam* cam = mainCam.find<MenuCam>()) {
    cam->ls = true;
    cam->menu = false;
  }
}

void MenuButtons::HidePortal() {
  if (PortalAnim* p = portal.find<PortalAnim>()) p->hide = true;
  if (part1) part1->stop();
  if (part2) part2->stop();
  if (diamond) hideDiamond = true;
  if (diamondSpark) {
    if (eng::SceneObject* spark = world().instantiate(*diamondSpark)) {
      // Position and scale go on the new copy, so the source object keeps its own.
      spark->setLocalPosition(kSparkPos);
      spark->setLocalScale(kSparkScale);
    }
  }
}

void MenuButtons::ShowPortal() {
  if (PortalAnim* p = portal.find<PortalAnim>()) p->hide = false;
  if (part1) part1->play();
  if (part2) part2->play();
}

void MenuButtons::onStep() {
  const float dt = world().time().deltaTime();
  eng::SceneObject& o = object();
  o.setLocalScale(
      eng::approach(o.localScale(), hide ? eng::Vec3{0, 0, 0} : scaleUp, dt, kScaleRate));
  // Starts once HidePortal() has set the flag, at the object's own scale rate.
  if (hideDiamond && diamond)
    diamond->setLocalScale(eng::approach(diamond->localScale(), {0, 0, 0}, dt, kScaleRate));
  if (Rot* rot = o.find<Rot>()) rot->rotationsPerMinute = hideSettings ? -90.0f : 10.0f;
}

}  // namespace game
