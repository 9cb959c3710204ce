#include "engine/core/handle.h"

#include <new>

namespace eng::detail {

namespace {

// A token's control block is a few words; anything larger goes to the heap as usual.
constexpr std::size_t kBlockSize = 64;

struct FreeBlock {
  FreeBlock* next;
};

// Blocks given back on this thread; returned to the heap when the thread ends (tokens that
// die later, with objects of static lifetime, go straight back to the heap).
struct FreeList {
  FreeBlock* head = nullptr;
  bool ended = false;
  ~FreeList() {
    ended = true;
    while (head) {
      FreeBlock* b = head;
      head = b->next;
      ::operator delete(b);
    }
  }
};

FreeList& freeList() {
  thread_local FreeList list;
  return list;
}

}  // namespace

void* takeTokenBlock(std::size_t size) {
  FreeList& list = freeList();
  if (size > kBlockSize || list.ended) return ::operator new(size);
  if (FreeBlock* b = list.head) {
    list.head = b->next;
    return b;
  }
  return ::operator new(kBlockSize);
}

void giveTokenBlock(void* block, std::size_t size) noexcept {
  FreeList& list = freeList();
  if (size > kBlockSize || list.ended) return ::operator delete(block);
  list.head = new (block) FreeBlock{list.head};
}

}  // namespace eng::detail
