/*
 * Applies the level's sun flag once to the hub's Sun child, and does nothing when hub or child is
 * missing.
 */
#include "game/play/level_sky.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "game/common/hub.h"

namespace game {

void LevelSky::onFirstFrame() {
  eng::SceneObject* hub = findHub(world());
  if (eng::SceneObject* s = hub ? hub->findChild("Sun") : nullptr) s->setActive(sun);
}

}  // namespace game
