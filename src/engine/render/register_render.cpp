/*
 * Makes the render components known to the engine: registerRenderTypes adds the three types to the
 * registry and then the asset loaders. Each describe function pairs field names with member
 * pointers on the builder it is handed.
 */
#include "engine/render/register_render.h"

#include "engine/core/reflect.h"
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

// The name string is separate from the member pointer, so renaming the member in C++ leaves the
// registered name as it was.
void Camera::describe(TypeBuilder<Camera>& t) {
  t.field("background", &Camera::background)
      .field("size", &Camera::size)
      .field("keepInView", &Camera::keepInView);
}

void SpriteRenderer::describe(TypeBuilder<SpriteRenderer>& t) {
  t.field("sprite", &SpriteRenderer::sprite)
      .field("color", &SpriteRenderer::color)
      .field("flipX", &SpriteRenderer::flipX)
      .field("flipY", &SpriteRenderer::flipY)
      .field("sortOrder", &SpriteRenderer::sortOrder)
      .field("size", &SpriteRenderer::size);
}

void LineRenderer::describe(TypeBuilder<LineRenderer>& t) {
  t.field("start", &LineRenderer::start)
      .field("end", &LineRenderer::end)
      .field("width", &LineRenderer::width)
      .field("color", &LineRenderer::color)
      .field("sortOrder", &LineRenderer::sortOrder);
}

}  // namespace eng
