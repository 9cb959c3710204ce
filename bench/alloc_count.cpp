// Replaces the global allocation functions of the bench binary with counting ones, so a
// benchmark can tell how many heap allocations its loop made.
#include "alloc_count.h"

#include <cstdlib>
#include <new>

namespace {

// Each thread counts its own: what a benchmark times runs on its thread, and the save file's
// writer thread (woken by the writes being timed) must not add to their count.
thread_local std::uint64_t gCount = 0;
thread_local int gPaused = 0;  // the benchmark's own bookkeeping is not counted
void (*gWatch)() = nullptr;    // set before the benchmarks start

void counted() {
  if (gPaused) return;
  ++gCount;
  if (gWatch) {
    ++gPaused;  // the watcher may allocate
    gWatch();
    --gPaused;
  }
}

void* allocate(std::size_t n) {
  counted();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

void* allocateAligned(std::size_t n, std::align_val_t a) {
  counted();
  const auto align = static_cast<std::size_t>(a);
  // aligned_alloc wants a size that is a multiple of the alignment.
  if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
  throw std::bad_alloc();
}

}  // namespace

namespace bench {
std::uint64_t allocations() { return gCount; }
void watchAllocations(void (*watcher)()) { gWatch = watcher; }
AllocationsUncounted::AllocationsUncounted() { ++gPaused; }
AllocationsUncounted::~AllocationsUncounted() { --gPaused; }
}  // namespace bench

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  counted();
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  counted();
  return std::malloc(n ? n : 1);
}
void* operator new(std::size_t n, std::align_val_t a) { return allocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocateAligned(n, a); }

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
