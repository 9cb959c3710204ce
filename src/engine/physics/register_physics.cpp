/*
 * Puts the physics types into the type registry and pairs the text name of each listed field with
 * a pointer to its member. registerPhysicsTypes() adds the types, and the describe() functions
 * supply the field lists through the builder they are handed.
 */
#include "engine/physics/register_physics.h"

#include "engine/core/reflect.h"
#include "engine/core/type_info.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace eng {

void registerPhysicsTypes() {
  types().add<Collider>();
  types().add<Body>();
  types().add<PhysicsSettings>();
}

// The text name is separate from the member pointer, so renaming a member leaves its string as it
// was.
void Body::describe(TypeBuilder<Body>& t) {
  t.field("kinematic", &Body::kinematic)
      .field("freezeRotation", &Body::freezeRotation)
      .field("gravityScale", &Body::gravityScale)
      .field("mass", &Body::mass);
}

void Collider::describe(TypeBuilder<Collider>& t) {
  t.field("size", &Collider::size)
      .field("offset", &Collider::offset)
      .field("trigger", &Collider::trigger)
      .field("layer", &Collider::layer);
}

void PhysicsSettings::describe(TypeBuilder<PhysicsSettings>& t) {
  t.field("gravity", &PhysicsSettings::gravity)
      .field("queriesHitTriggers", &PhysicsSettings::queriesHitTriggers)
      .field("queryIgnoredLayers", &PhysicsSettings::queryIgnoredLayers)
      .field("separateLayers", &PhysicsSettings::separateLayers);
}

}  // namespace eng
