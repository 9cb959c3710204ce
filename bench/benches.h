#pragma once

namespace bench {

// Registers the benchmarks that run the shipped content: a whole frame of play and the
// physics step of the busiest shipped level and of the stress level.
void registerContentBenchmarks();

}  // namespace bench
