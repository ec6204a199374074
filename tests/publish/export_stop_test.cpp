// An export stopped part way, while the frames load or while they encode,
// leaves nothing in the output's folder, whatever the kind.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/exceptions.h"
#include "tests/publish/exports.h"
#include "tests/support/test_files.h"

namespace {

// Each case exports the bike spin in a small box and has a progress callback request the stop,
// either the one for loaded frames or the one for encoded frames. ExportPaths gets the token of
// that same stop source, must end by throwing EAbort, and must leave the fresh temporary folder
// empty. The last count the encoding callback reported shows how far the export got.
struct StopCase {
  const char* name;
  const char* file;
  bool whileLoading;  // else while encoding
};

class ExportStopTest : public testing::TestWithParam<StopCase> {};

TEST_P(ExportStopTest, LeavesNothingOfTheOutput) {
  const StopCase& c = GetParam();
  TempDir dir;
  const std::filesystem::path output = dir / c.file;
  TExportSettings settings;
  settings.Box = {120, 82};
  std::stop_source stop;
  int encoded = 0;
  TExportPathsProgress progress;
  const auto stopAtThird = [&](int done, int) {
    // The third report is past the start yet far from the end of the spin's 34 frames, so the stop
    // lands in the middle of the phase.
    if (done == 3) stop.request_stop();
  };
  if (c.whileLoading)
    progress.Loaded = stopAtThird;
  else
    progress.Loaded = [](int, int) {};
  progress.Encoded = [&](int done, int total) {
    encoded = done;
    if (!c.whileLoading) stopAtThird(done, total);
  };
  EXPECT_THROW(ExportPaths({BikeFolder()}, output, settings, progress, stop.get_token()), EAbort);
  // A stop during loading must never reach the encoding callback, so the count stays 0; one
  // requested at encoded frame 3 allows no report of a fourth.
  EXPECT_EQ(encoded, c.whileLoading ? 0 : 3) << "stopped at the next frame";
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ExportStopTest,
                         testing::Values(StopCase{"Mp4WhileLoading", "spin.mp4", true},
                                         StopCase{"Mp4WhileEncoding", "spin.mp4", false},
                                         StopCase{"WebMWhileEncoding", "spin.webm", false},
                                         StopCase{"WebPWhileEncoding", "spin.webp", false},
                                         StopCase{"GifWhileEncoding", "spin.gif", false}),
                         [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

}  // namespace
