#pragma once

namespace eng {

// Registers Collider (BoxCollider), Body and PhysicsSettings with the type registry.
void registerPhysicsTypes();

}  // namespace eng
