#include "engine/render/sprite_renderer.h"

namespace eng {}  // namespace eng
