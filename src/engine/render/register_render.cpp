#include "engine/render/register_render.h"

#include "engine/core/type_info.h"
#include "engine/render/assets.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"

namespace eng {

void registerRenderTypes() {
  types().add<Camera>();
  types().add<SpriteRenderer>();
  types().add<LineRenderer>();
  render::registerAssetLoaders();
}

}  // namespace eng
