#include "bench/support/ratio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <vector>

namespace kbench {
namespace {

struct Ratio {
  std::string subject, reference;
  double target;
};

std::vector<Ratio>& Ratios() {
  static std::vector<Ratio> ratios;
  return ratios;
}

// Keeps the mean real time per iteration of every benchmark by its name
// (the part before any '/' argument suffix is the name used for ratios).
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> seconds_per_iteration;

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0 || run.error_occurred) continue;
      // The adjusted time is per iteration, in the run's own time unit.
      const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      seconds_per_iteration[run.benchmark_name()] = seconds;
    }
  }
};

double Find(const std::map<std::string, double>& times, const std::string& name) {
  for (const auto& [full, seconds] : times)
    if (full == name || full.rfind(name + "/", 0) == 0) return seconds;
  return -1;
}

}  // namespace

RatioDeclaration::RatioDeclaration(std::string subject, std::string reference, double target) {
  Ratios().push_back({std::move(subject), std::move(reference), target});
}

}  // namespace kbench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  kbench::CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  for (const auto& ratio : kbench::Ratios()) {
    const double subject = kbench::Find(reporter.seconds_per_iteration, ratio.subject);
    const double reference = kbench::Find(reporter.seconds_per_iteration, ratio.reference);
    if (subject < 0 || reference <= 0) continue;  // filtered out of this run
    std::printf("ratio %s / %s = %.3fx", ratio.subject.c_str(), ratio.reference.c_str(), subject / reference);
    if (ratio.target > 0)
      std::printf(" (target at most %.2fx)\n", ratio.target);
    else
      std::printf(" (reported, no target)\n");
  }
  return 0;
}
