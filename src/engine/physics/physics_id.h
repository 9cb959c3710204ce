#pragma once
#include <cstdint>

namespace eng {

// Where the physics system keeps a collider's or body's record: a slot and the generation of the
// record in it. A slot is used again once its record is released, with the next generation, so
// an id kept past the release finds nothing.
struct PhysicsId {
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;  // 0: no record
  explicit operator bool() const { return generation != 0; }
};

}  // namespace eng
