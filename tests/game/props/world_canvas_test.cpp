// A canvas in a level is shown through the play camera and keeps its authored place.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/props/bounce_movement.h"
#include "game/props/world_canvas.h"

using namespace eng;

namespace {

TEST(WorldCanvas, TakesTheHubCameraBeforeItsFirstLayoutAndStaysInTheLevel) {
  World world;
  Input& input = Input::install(world);
  UiSystem& ui = UiSystem::install(world);
  input.setScreenSize({1280, 720});
  ui.setScreenSize({1280, 720});
  SceneObject& hub = world.create("Hub");
  hub.setTag("MainCamera");
  Camera& camera = hub.add<Camera>();

  SceneObject& level = world.create("Level");
  // A local x of 3400 under this scale spans 34 world units.
  level.setLocalScale({0.01f, 0.01f, 1});
  // Deferred creation lets the components and fields below be in place before activateTree brings
  // the tree to life.
  SceneObject& spinner = world.createDeferred("Spinner", &level);
  spinner.setLocalPosition({3400, 250, 0});
  auto& canvas = spinner.add<Canvas>();
  spinner.add<UiRect>().setSizeDelta({260, 260});
  spinner.add<game::WorldCanvas>();
  SceneObject& ring = world.createDeferred("Ring", &spinner);
  ring.add<UiRect>().setSizeDelta({260, 260});
  auto& image = ring.add<Image>();
  image.fillMethod = Image::kFillRadial;
  image.raycastTarget = false;
  auto& rot = ring.add<game::Rot>();
  rot.fillAnim = true;
  world.activateTree(spinner);

  // No frame has run yet, so the camera has to be picked up by the time activation returns, not by
  // a later update.
  EXPECT_EQ(canvas.worldCamera.get(), &camera);
  // Half a second of frames gives layout many chances to move or rescale the canvas, and gives the
  // ring time to turn.
  for (int i = 0; i < 30; ++i) world.frame(1.0f / 60);
  EXPECT_EQ(spinner.localPosition(), (Vec3{3400, 250, 0})) << "not moved to the screen centre";
  EXPECT_EQ(spinner.localScale(), (Vec3{1, 1, 1}));
  // Equal world positions show that the ring stays on the spinner's centre while it rotates.
  EXPECT_EQ(ring.position(), spinner.position());
  EXPECT_LT(ring.localEuler().z, 0) << "the ring turns";
  EXPECT_LT(image.fillAmount, 1.0f) << "and its fill swings";
}

}  // namespace
