#pragma once
// An object's "image" is a sprite renderer in the world or an Image on a canvas; props and
// creatures work with either.
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite.h"

namespace game::visual {

bool has(const eng::SceneObject& o);
void setSprite(eng::SceneObject& o, const eng::SpriteRef& sprite);
eng::Color color(const eng::SceneObject& o);
void setColor(eng::SceneObject& o, eng::Color c);

}  // namespace game::visual
