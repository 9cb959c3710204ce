#pragma once
#include <cstdint>

namespace eng {

// Seedable generator (xoshiro128**), identical on every target so seeded runs replay exactly.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { reseed(seed); }
  void reseed(std::uint64_t seed);
  std::uint32_t next();
  // Uniform float in the closed range [a, b].
  float range(float a, float b);
  // Uniform integer in the half-open range [a, b); a when b <= a.
  int range(int a, int b);

 private:
  std::uint32_t s_[4];
};

}  // namespace eng
