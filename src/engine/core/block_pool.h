#pragma once
// Small blocks kept per thread for reuse once given back: what play makes and ends again and
// again (handles' life tokens, timed routines' frames, components added and removed) takes the
// blocks earlier ones gave back instead of the heap's.
#include <cstddef>

namespace eng::blocks {

void* take(std::size_t size);
// `size` as given to take.
void give(void* block, std::size_t size) noexcept;
// Makes this thread keep at least `spare` free blocks of every size, so that what first runs
// in play (a timed routine of a new size, one more life token) finds one waiting.
void stock(std::size_t spare);

// Blocks for std::allocate_shared: life tokens, and components added at run time, so that a
// component added in play after another of its size was removed takes that one's block.
template <class T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(take(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { give(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const Allocator<U>&) const {
    return true;
  }
};

}  // namespace eng::blocks
