/*
 * Reads and writes an object's sprite and colour through its SpriteRenderer or Image. With both
 * present, the setters change both, while color() reads the renderer.
 */
#include "game/common/visual.h"

#include "engine/render/sprite_renderer.h"
#include "engine/ui/widgets.h"

namespace game::visual {

bool has(const eng::SceneObject& o) {
  return o.find<eng::SpriteRenderer>() || o.find<eng::Image>();
}

void setSprite(eng::SceneObject& o, const eng::SpriteRef& sprite) {
  if (auto* r = o.find<eng::SpriteRenderer>()) r->sprite = sprite;
  if (auto* i = o.find<eng::Image>()) i->sprite = sprite;
}

eng::Color color(const eng::SceneObject& o) {
  if (auto* r = o.find<eng::SpriteRenderer>()) return r->color;
  if (auto* i = o.find<eng::Image>()) return i->color;
  // An object with neither gives a default Color; has() tells the cases apart.
  return {};
}

void setColor(eng::SceneObject& o, eng::Color c) {
  if (auto* r = o.find<eng::SpriteRenderer>()) r->color = c;
  if (auto* i = o.find<eng::Image>()) i->color = c;
}

}  // namespace game::visual
