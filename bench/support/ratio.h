#pragma once
// Benchmarks are reported as ratios against a reference measured in the same
// run, so that the figure does not depend on how busy the machine is.
//
//   KELVARO_RATIO("BM_ShowCurrent", "BM_PaintPrepared", 2.0);
//
// After all benchmarks ran, the program prints subject/reference of the mean
// real time per iteration, and the target beside it (none when it is 0).
#include <string>

namespace kbench {

struct RatioDeclaration {
  RatioDeclaration(std::string subject, std::string reference, double target);
};

}  // namespace kbench

#define KELVARO_RATIO_CAT2(a, b) a##b
#define KELVARO_RATIO_CAT(a, b) KELVARO_RATIO_CAT2(a, b)
#define KELVARO_RATIO(subject, reference, target) \
  static ::kbench::RatioDeclaration KELVARO_RATIO_CAT(kelvaro_ratio_, __LINE__)(subject, reference, target)
