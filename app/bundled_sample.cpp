#include "app/bundled_sample.h"

// The data folder as seen from the program's folder, set by the build from
// the install layout ("../share/kelvaro360").
#ifndef KELVARO_SAMPLE_FROM_PROGRAM
#define KELVARO_SAMPLE_FROM_PROGRAM "../share/kelvaro360"
#endif

std::filesystem::path BundledSamplePath(const std::filesystem::path& programFolder) {
  const std::filesystem::path beside = programFolder / "panorama.360";
  std::error_code error;
  if (std::filesystem::exists(beside, error)) return beside;
  const std::filesystem::path installed =
      (programFolder / KELVARO_SAMPLE_FROM_PROGRAM / "panorama.360").lexically_normal();
  if (std::filesystem::is_regular_file(installed, error)) return installed;
  return beside;
}
