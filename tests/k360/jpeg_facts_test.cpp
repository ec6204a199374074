/*
 * Checks the size, component count and coding kind that ReadJPEGFacts finds in a JPEG's bytes. One
 * test turns a single photograph into four kinds of file with djpeg and cjpeg and compares the
 * facts for each. The other hands over damaged or shortened bytes, which must come back with Found
 * false.
 */
#include "tools/k360/jpeg_facts.h"

#include <gtest/gtest.h>

#include "tests/support/jpeg_maker.h"
#include "tests/support/test_files.h"

namespace {

// cjpeg with the arguments on the pixels of a real photograph.
TBytes OfTestPhoto(const std::string& args) {
  TempDir dir;
  std::string ppm = ShellQuote((dir / "f.ppm").string());
  EXPECT_EQ(RunCommand("djpeg -pnm -outfile " + ppm + " " + ShellQuote(TestData("jpeg/ljt_testorig.jpg").string())), 0);
  return Cjpeg(dir / "f.ppm", args);
}

TEST(JPEGFacts, FrameHeadersOfEachKind) {
  struct Case {
    const char* args;
    int components;
    bool progressive, arithmetic;
  } cases[] = {
      {"", 3, false, false},
      {"-progressive", 3, true, false},
      {"-grayscale", 1, false, false},
      {"-arithmetic", 3, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    auto bytes = OfTestPhoto(c.args);
    TJPEGFacts facts = ReadJPEGFacts(bytes.data(), bytes.size());
    ASSERT_TRUE(facts.Found);
    EXPECT_EQ(facts.Width, 227);
    EXPECT_EQ(facts.Height, 149);
    EXPECT_EQ(facts.Components, c.components);
    EXPECT_EQ(facts.Progressive, c.progressive);
    EXPECT_EQ(facts.Arithmetic, c.arithmetic);
  }
}

TEST(JPEGFacts, AnythingItCannotFollowIsNotFound) {
  auto real = ReadFileBytes(TestData("jpeg/ljt_testorig.jpg"));
  // A segment length of 1 is less than its own two bytes, 0xFFFF runs past the end, the 0xC0
  // header ends before the width, and 0xDA starts a scan with no frame header before it.
  std::vector<std::vector<std::uint8_t>> inputs = {
      {},
      {0xFF, 0xD8},
      {'h', 'e', 'l', 'l', 'o'},
      {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01},
      {0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xFF, 0, 0},
      {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x05, 8, 0, 1},
      {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02},
  };
  // The photograph must hold at least 169 bytes, or begin() + cut would pass its end.
  for (std::size_t cut = 0; cut < 170; ++cut) inputs.emplace_back(real.begin(), real.begin() + cut);
  for (const auto& input : inputs) EXPECT_FALSE(ReadJPEGFacts(input.data(), input.size()).Found) << input.size();
}

}  // namespace
