// The bundled sample, read by djpeg: 36 frames of 640 x 480 that all differ.
#include <gtest/gtest.h>

#include "tests/support/containers.h"
#include "tests/support/pnm_image.h"
#include "tests/support/test_files.h"

// Decodes each frame through a PPM file and compares its samples with those of the frames before
// it, so two datastreams that differ in bytes but give the same picture fail too.
TEST(BundledSample, Holds36DistinctFramesOf640x480ThatDjpegReads) {
  const auto& frames = SampleFrames();
  ASSERT_EQ(frames.size(), 36u);
  TempDir dir;
  std::vector<std::vector<std::uint8_t>> pixels;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    WriteFileBytes(dir / "frame.jpg", frames[i]);
    ASSERT_EQ(RunCommand("djpeg -ppm -outfile " + ShellQuote((dir / "frame.ppm").string()) + " " +
                         ShellQuote((dir / "frame.jpg").string())),
              0);
    TPNMImage image = ReadPNM(dir / "frame.ppm");
    EXPECT_EQ(image.Width, 640);
    EXPECT_EQ(image.Height, 480);
    EXPECT_EQ(image.Channels, 3);
    for (const auto& earlier : pixels) EXPECT_NE(image.Samples, earlier) << "every step of the turn shows";
    // Kept for the frames still to come: 36 frames make 630 comparisons.
    pixels.push_back(std::move(image.Samples));
  }
}
