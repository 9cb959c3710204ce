#pragma once
// Small blocks kept per thread for reuse once given back: what play makes and ends again and
// again (handles' life tokens, timed routines' frames) takes the blocks earlier ones gave back
// instead of the heap's.
#include <cstddef>

namespace eng::blocks {

void* take(std::size_t size);
// `size` as given to take.
void give(void* block, std::size_t size) noexcept;
// Makes this thread keep at least `spare` free blocks of every size, so that what first runs
// in play (a timed routine of a new size, one more life token) finds one waiting.
void stock(std::size_t spare);

}  // namespace eng::blocks
