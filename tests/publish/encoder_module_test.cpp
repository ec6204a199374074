// The encoder module as the loader sees it: a file that is missing, is no
// library, or is a library of something else is refused with the loader's
// own reason, before anything is exported.
#include <gtest/gtest.h>

#include "publish/encoder_module.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

struct BrokenModuleCase {
  const char* name;
  std::string file;  // "" for a file written by the test
  const char* cause;
};

class BrokenEncoderModule : public testing::TestWithParam<BrokenModuleCase> {};

TEST_P(BrokenEncoderModule, IsRefusedWithTheLoadersReason) {
  const BrokenModuleCase& c = GetParam();
  TempDir dir;
  fs::path file = c.file;
  if (file.empty()) {
    file = dir / "libk360-encoders.so";
    WriteFileBytes(file, {'n', 'o', 't', ' ', 'E', 'L', 'F'});
  }
  try {
    TEncoderModule module(file);
    FAIL() << "loaded " << file;
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find(c.cause), std::string::npos) << e.Message();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenEncoderModule,
    testing::Values(BrokenModuleCase{"Missing", "/nonexistent/libk360-encoders.so", "No such file or directory"},
                    BrokenModuleCase{"NoLibrary", "", "file too short"},
                    // zlib: a sound library, but without the encoders' entry.
                    BrokenModuleCase{"AnotherLibrary", KELVARO_OTHER_LIBRARY,
                                     "undefined symbol: kelvaro_make_encoder"}),
    [](const testing::TestParamInfo<BrokenModuleCase>& info) { return std::string(info.param.name); });

// The programs find the module the build put beside their folder, as
// installing puts it, whatever the working folder.
TEST(EncoderModule, IsFoundBesideTheProgramsFolder) {
  const fs::path file = EncoderModuleFile();
  EXPECT_EQ(file.filename(), "libk360-encoders.so");
  EXPECT_TRUE(file.is_absolute()) << file;
  EXPECT_NO_THROW(TEncoderModule{file});
}

}  // namespace
