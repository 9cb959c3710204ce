#pragma once
#include <cstdint>

namespace bench {

// Heap allocations made through operator new since the process started. The bench binary
// replaces the global operator new to count them.
std::uint64_t allocations();

// Allocations made while it lives.
class AllocationScope {
 public:
  AllocationScope() : start_(allocations()) {}
  std::uint64_t count() const { return allocations() - start_; }

 private:
  std::uint64_t start_;
};

}  // namespace bench
