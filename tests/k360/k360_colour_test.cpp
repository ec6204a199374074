// Frames that carry a colour profile: info names it beside the frame; frames
// without one, and one whose profile is damaged, are not said.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/k360/k360_run.h"
#include "tests/support/colour_profiles.h"
#include "tests/support/containers.h"
#include "tests/support/jpeg_maker.h"
#include "tests/support/test_files.h"

namespace {

TEST(K360InfoColour, NamesEachFramesProfileAndNotThePlainOnes) {
  TempDir dir;
  const TBytes& plain = CjpegFrame(64, 40);
  TBytes damaged = WithICCProfile(dir, plain, AdobeRGBProfile(), "damaged");
  // Its one chunk says it is the second of one.
  const TBytes signature{'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0};
  // The search stops at the signature's first byte, so offsets from `chunk` count from there.
  const auto chunk = std::search(damaged.begin(), damaged.end(), signature.begin(), signature.end());
  ASSERT_NE(chunk, damaged.end());
  // The signature fills bytes 0 to 11 with its closing zero, so byte 12 is the chunk's sequence
  // number; the count in byte 13 stays 1.
  chunk[12] = 2;
  // The order here fixes the frame numbers expected below: 0 plain, 1 Adobe, 2 damaged, 3 swapped.
  WriteFileBytes(dir / "x.360", ContainerBytes(4, {plain, WithICCProfile(dir, plain, AdobeRGBProfile(), "adobe"),
                                                   damaged, WithICCProfile(dir, plain, SwappedRGBProfile(), "swap")}));
  TRun info = K360("info " + Q(dir / "x.360"));
  ASSERT_EQ(info.Status, 0) << info.Err;
  // One joined string, so a line for frame 2 between the two would fail this too.
  EXPECT_NE(info.Out.find("colour profiles, converted to sRGB:\n"
                          "  frame 1: Adobe RGB (1998)\n"
                          "  frame 3: Swapped red and green\n"),
            std::string::npos)
      << info.Out;
  EXPECT_EQ(info.Out.find("frame 0:"), std::string::npos) << info.Out;
  EXPECT_EQ(info.Out.find("frame 2:"), std::string::npos) << info.Out;
  // The damaged profile must not raise a warning either.
  EXPECT_EQ(info.Out.find("warnings:"), std::string::npos) << info.Out;
}

TEST(K360InfoColour, SaysNothingOfColourForFramesWithoutProfiles) {
  TempDir dir;
  WriteFileBytes(dir / "x.360", ContainerBytes(2, {CjpegFrame(64, 40), CjpegFrame(64, 40)}));
  TRun info = K360("info " + Q(dir / "x.360"));
  // Checked first, because a failed run that printed nothing would pass the search below.
  ASSERT_EQ(info.Status, 0) << info.Err;
  EXPECT_EQ(info.Out.find("colour"), std::string::npos) << info.Out;
}

}  // namespace
