#pragma once

namespace eng {
// Registers every engine component type with the type registry (idempotent).
void registerEngineTypes();
}  // namespace eng
