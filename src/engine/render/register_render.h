#pragma once

namespace eng {

// Adds Camera, SpriteRenderer and LineRenderer to the type registry and the sprite and font
// loaders to Assets.
void registerRenderTypes();

}  // namespace eng
