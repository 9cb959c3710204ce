#pragma once
#include <cstdint>

namespace bench {

// Heap allocations made through operator new by the calling thread since it started. The bench
// binary replaces the global operator new to count them.
std::uint64_t allocations();

// Calls `watcher` at every counted allocation (null: none); it may allocate itself.
void watchAllocations(void (*watcher)());

// Allocations the calling thread made while it lives.
class AllocationScope {
 public:
  AllocationScope() : start_(allocations()) {}
  std::uint64_t count() const { return allocations() - start_; }

 private:
  std::uint64_t start_;
};

// Allocations made while it lives are not counted (a benchmark's own bookkeeping).
class AllocationsUncounted {
 public:
  AllocationsUncounted();
  ~AllocationsUncounted();
  AllocationsUncounted(const AllocationsUncounted&) = delete;
  AllocationsUncounted& operator=(const AllocationsUncounted&) = delete;
};

}  // namespace bench
