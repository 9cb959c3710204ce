#include "engine/render/sprite_renderer.h"

#include "engine/core/reflect.h"

namespace eng {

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
