#include "game/play/level_sky.h"

#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "game/common/hub.h"

namespace game {

void LevelSky::describe(eng::TypeBuilder<LevelSky>& t) { t.field("sun", &LevelSky::sun); }

void LevelSky::onFirstFrame() {
  eng::SceneObject* hub = findHub(world());
  if (eng::SceneObject* s = hub ? hub->findChild("Sun") : nullptr) s->setActive(sun);
}

}  // namespace game
