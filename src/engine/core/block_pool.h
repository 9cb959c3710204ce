#pragma once
// Small blocks kept per thread for reuse once given back: what play makes and ends again and
// again (handles' life tokens, timed routines' frames) takes the blocks earlier ones gave back
// instead of the heap's.
#include <cstddef>

namespace eng::blocks {

void* take(std::size_t size);
// `size` as given to take.
void give(void* block, std::size_t size) noexcept;

}  // namespace eng::blocks
