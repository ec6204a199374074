// Where the program looks for the spin it shows when given none: beside itself
// first, then the installed sample.
#include <gtest/gtest.h>

#include "app/bundled_sample.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

TEST(BundledSample, BesideTheProgramFirstThenTheInstalledOne) {
  struct Case {
    const char* name;
    bool beside;
    bool installed;
    const char* expected;  // under the prefix
  } cases[] = {
      {"build tree", true, false, "bin/panorama.360"},
      {"a copy beside the installed program wins", true, true, "bin/panorama.360"},
      {"installed", false, true, "share/kelvaro360/panorama.360"},
      {"neither: the missing file is the one beside the program", false, false, "bin/panorama.360"},
  };
  // Both folders exist in each case and the prefix is new each time, so only the two files decide
  // the answer. In the installed case the search starts at prefix/bin, finds nothing there and
  // ends in the share folder next to bin.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir prefix;
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "kelvaro360");
    // A single zero byte will do: the lookup is asked for a path, not for a spin that can be
    // opened.
    if (c.beside) WriteFileBytes(prefix / "bin" / "panorama.360", {0});
    if (c.installed) WriteFileBytes(prefix.Path() / "share" / "kelvaro360" / "panorama.360", {0});
    EXPECT_EQ(BundledSamplePath(prefix / "bin"), prefix.Path() / c.expected);
  }
}

TEST(BundledSample, AFolderNamedLikeTheSampleIsNotTaken) {
  TempDir prefix;
  fs::create_directories(prefix / "bin");
  // The installed sample's name is taken by a directory, so the answer falls back to the path
  // beside the program, as when neither exists.
  fs::create_directories(prefix.Path() / "share" / "kelvaro360" / "panorama.360");
  EXPECT_EQ(BundledSamplePath(prefix / "bin"), prefix.Path() / "bin" / "panorama.360");
}

}  // namespace
