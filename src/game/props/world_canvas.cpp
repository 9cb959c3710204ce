/*
 * Connects a canvas to the hub's camera at creation.
 */
#include "game/props/world_canvas.h"

#include "engine/render/camera.h"
#include "engine/ui/rect.h"
#include "game/common/hub.h"

namespace game {

void WorldCanvas::onCreate() {
  auto* canvas = object().find<eng::Canvas>();
  const eng::SceneObject* hubObject = findHub(world());
  // A camera that is already set is kept.
  if (!canvas || !hubObject || canvas->worldCamera) return;
  canvas->worldCamera.reset(hubObject->find<eng::Camera>());
}

}  // namespace game
