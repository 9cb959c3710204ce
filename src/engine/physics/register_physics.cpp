#include "engine/physics/register_physics.h"

#include "engine/core/type_info.h"
#include "engine/physics/physics.h"

namespace eng {

void registerPhysicsTypes() {
  types().add<Collider>();
  types().add<Body>();
  types().add<PhysicsSettings>();
}

}  // namespace eng
