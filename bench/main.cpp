// The benchmark runner: the benchmarks that need the game's content register once the game's
// types are known. Exits 1 when a benchmark reported an error, so the smoke test sees it.
#include <benchmark/benchmark.h>

#include <vector>

#include "benches.h"
#include "engine/core/log.h"

namespace {

class ErrorCountingReporter final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.error_occurred) failed = true;
    ConsoleReporter::ReportRuns(runs);
  }
  bool failed = false;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The game logs advert events as it runs; the table is all a run should print.
  const eng::log::Capture quiet;
  bench::registerContentBenchmarks();
  ErrorCountingReporter display;
  benchmark::RunSpecifiedBenchmarks(&display);
  benchmark::Shutdown();
  return display.failed ? 1 : 0;
}
