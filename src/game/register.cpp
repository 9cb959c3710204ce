#include "game/register.h"

#include "engine/core/type_info.h"
#include "game/props/scale_tp.h"

namespace game {

void registerGameTypes() {
  auto& t = eng::types();
  // Props.
  t.add<ScaleTP>();
}

}  // namespace game
