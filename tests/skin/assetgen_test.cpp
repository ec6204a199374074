// The committed assets are what the generator draws: a change to the drawing
// that was not followed by a redraw (cmake --build build --target
// redraw-assets) shows here.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/test_files.h"

namespace fs = std::filesystem;

TEST(AssetGenerator, RedrawsTheCommittedAssetsByteForByte) {
  TempDir out;
  const fs::path tool = fs::path(KELVARO_BIN_DIR) / "kelvaro-assetgen";
  std::string log;
  ASSERT_EQ(RunCommand("QT_QPA_PLATFORM=offscreen " + ShellQuote(tool.string()) + " " +
                           ShellQuote(out.Path().string()) + " 2>&1",
                       &log),
            0)
      << log;
  const fs::path source = KELVARO_SOURCE_DIR;
  int compared = 0;
  for (const char* folder : {"app/assets", "resources"})
    for (const auto& entry : fs::directory_iterator(out.Path() / folder)) {
      const fs::path committed = source / folder / entry.path().filename();
      ASSERT_TRUE(fs::exists(committed)) << committed;
      EXPECT_TRUE(ReadFileBytes(entry.path()) == ReadFileBytes(committed)) << committed << " differs";
      ++compared;
    }
  EXPECT_EQ(compared, 15);
}
