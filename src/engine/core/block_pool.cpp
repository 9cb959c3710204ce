#include "engine/core/block_pool.h"

#include <new>

namespace eng::blocks {

namespace {

// Sizes in steps of 64 bytes up to 1 KiB; anything larger goes to the heap as usual.
constexpr std::size_t kStep = 64;
constexpr std::size_t kClasses = 16;

std::size_t classOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kStep; }

struct FreeBlock {
  FreeBlock* next;
};

// Blocks given back on this thread, by size; returned to the heap when the thread ends
// (blocks given back later, by objects of static lifetime, go straight back to the heap).
struct FreeLists {
  FreeBlock* head[kClasses] = {};
  bool ended = false;
  ~FreeLists() {
    ended = true;
    for (FreeBlock*& h : head)
      while (h) {
        FreeBlock* b = h;
        h = b->next;
        ::operator delete(b);
      }
  }
};

FreeLists& lists() {
  thread_local FreeLists l;
  return l;
}

}  // namespace

void* take(std::size_t size) {
  const std::size_t c = classOf(size);
  FreeLists& l = lists();
  if (c >= kClasses || l.ended) return ::operator new(size);
  if (FreeBlock* b = l.head[c]) {
    l.head[c] = b->next;
    return b;
  }
  return ::operator new((c + 1) * kStep);
}

void give(void* block, std::size_t size) noexcept {
  const std::size_t c = classOf(size);
  FreeLists& l = lists();
  if (c >= kClasses || l.ended) return ::operator delete(block);
  l.head[c] = new (block) FreeBlock{l.head[c]};
}

void stock(std::size_t spare) {
  FreeLists& l = lists();
  if (l.ended) return;
  for (std::size_t c = 0; c < kClasses; ++c) {
    std::size_t have = 0;
    for (FreeBlock* b = l.head[c]; b && have < spare; b = b->next) ++have;
    for (; have < spare; ++have)
      l.head[c] = new (::operator new((c + 1) * kStep)) FreeBlock{l.head[c]};
  }
}

}  // namespace eng::blocks
