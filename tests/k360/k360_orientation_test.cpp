// Frames stored turned with an Exif Orientation: pack keeps their bytes and
// unpack gives them back as stored; pack --fit and the thumbnail write them
// upright, with no tag left to turn them again. The reference is
// ImageMagick's decode turned by the tag.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "jpeg/exif_orientation.h"
#include "tests/k360/k360_run.h"
#include "tests/k360/png_files.h"
#include "tests/support/containers.h"
#include "tests/support/jpeg_maker.h"
#include "tests/support/pnm_image.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

// Each parameterised case writes one 64x40 JPEG, tagged with its orientation, twice into a folder,
// runs the k360 program on that folder and inspects what it wrote. The byte test compares the
// unpacked files with the tagged input. The two picture tests decode the output and measure its
// mean distance from a reference made by ImageMagick from the same input. The info tests at the
// end build containers directly and read only the printed text.
struct OrientationCase {
  const char* name;
  int orientation;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
// failure messages.
void PrintTo(const OrientationCase& c, std::ostream* os) { *os << c.name; }

const OrientationCase kOrientations[] = {
    {"upright", 1},    {"mirrored", 2},  {"rotated180", 3},  {"flipped", 4},
    {"transposed", 5}, {"rotated90", 6}, {"transversed", 7}, {"rotated270", 8},
};

// What ImageMagick shows of the tagged frame, scaled to the size by its box filter.
TPNMImage Upright(const TempDir& dir, const fs::path& tagged, int width, int height) {
  const fs::path out = dir / "reference.ppm";
  const std::string size = std::to_string(width) + "x" + std::to_string(height) + "!";
  // ImageMagick applies these in order, so the size is that of the picture after turning, and the
  // "!" forces it exactly, whatever the aspect ratio. EXPECT is used because ASSERT cannot return
  // from a function that has a value to give back.
  EXPECT_EQ(RunCommand("convert " + Q(tagged) + " -auto-orient -scale " + size + " " + Q(out)), 0);
  return ReadPNM(out);
}

// The mean difference of the samples; the pictures must be of one size.
double MeanError(const TPNMImage& reference, int width, int height, auto rgbAt) {
  EXPECT_EQ(reference.Width, width);
  EXPECT_EQ(reference.Height, height);
  // No sample lies outside the reference, and 255, the largest mean 8-bit samples can give, fails
  // the callers' limits too.
  if (reference.Width != width || reference.Height != height) return 255;
  double total = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The pointer is used up before the next call, so rgbAt may hand back the same buffer for
      // every pixel.
      const std::uint8_t* p = rgbAt(x, y);
      total += std::abs(p[0] - reference.Red(x, y)) + std::abs(p[1] - reference.Green(x, y)) +
               std::abs(p[2] - reference.Blue(x, y));
    }
  return total / (3.0 * width * height);
}

class OrientedPack : public ::testing::TestWithParam<OrientationCase> {
 protected:
  void SetUp() override {
    fs::create_directory(Dir / "spin");
    const TBytes& stored = CjpegFrame(64, 40);
    Tagged = WithExifOrientation(Dir, stored, GetParam().orientation);
    WriteFileBytes(Dir / "spin" / "a.jpg", Tagged);
    WriteFileBytes(Dir / "spin" / "b.jpg", Tagged);
  }
  // Orientations 5 to 8 swap the axes: the stored 64x40 is shown as 40x64.
  bool Sideways() const { return GetParam().orientation >= 5; }
  TempDir Dir;
  TBytes Tagged;
};

TEST_P(OrientedPack, PackAndUnpackKeepTheBytesAsStored) {
  ASSERT_EQ(K360("pack -o " + Q(Dir / "x.360") + " " + Q(Dir / "spin")).Status, 0);
  TRun unpack = K360("unpack " + Q(Dir / "x.360") + " " + Q(Dir / "out"));
  ASSERT_EQ(unpack.Status, 0) << unpack.Err;
  // Unpack names frames by their index from 0, so a.jpg comes back as frame_000.jpg and b.jpg as
  // frame_001.jpg.
  EXPECT_EQ(ReadFileBytes(Dir / "out" / "frame_000.jpg"), Tagged);
  EXPECT_EQ(ReadFileBytes(Dir / "out" / "frame_001.jpg"), Tagged);
}

TEST_P(OrientedPack, PackFitWritesUprightPixelsAndNoTag) {
  TRun pack = K360("pack --fit 32x32 -o " + Q(Dir / "x.360") + " " + Q(Dir / "spin"));
  ASSERT_EQ(pack.Status, 0) << pack.Err;
  const std::vector<TBytes> frames = ContainerFrames(ReadFileBytes(Dir / "x.360"));
  ASSERT_EQ(frames.size(), 2u);
  WriteFileBytes(Dir / "packed.jpg", frames[0]);
  std::string said;
  // With -s3 exiftool prints the bare value, so a missing tag leaves the output empty, while a tag
  // of 1 would still print something.
  ASSERT_EQ(RunCommand("exiftool -s3 -Orientation " + Q(Dir / "packed.jpg"), &said), 0);
  EXPECT_EQ(said, "") << "no Orientation is left to turn the frame again";
  EXPECT_EQ(ExifOrientation(frames[0]), TOrientation::Upright);

  // djpeg ignores Exif, so these are the pixels as packed; a frame left unturned would show here.
  ASSERT_EQ(RunCommand("djpeg -pnm -outfile " + Q(Dir / "packed.ppm") + " " + Q(Dir / "packed.jpg")), 0);
  const TPNMImage packed = ReadPNM(Dir / "packed.ppm");
  // Fitting 64x40 into 32x32 halves it to 32x20; turned sideways, 40x64 becomes 20x32.
  const int width = Sideways() ? 20 : 32, height = Sideways() ? 32 : 20;
  const TPNMImage reference = Upright(Dir, Dir / "spin" / "a.jpg", width, height);
  std::uint8_t rgb[3];
  const double error = MeanError(reference, packed.Width, packed.Height, [&](int x, int y) {
    rgb[0] = packed.Red(x, y), rgb[1] = packed.Green(x, y), rgb[2] = packed.Blue(x, y);
    return rgb;
  });
  // The limit is in sample levels, with room for JPEG loss; the thumbnail, read from a PNG, is
  // held to 4.0.
  EXPECT_LT(error, 8.0);
}

TEST_P(OrientedPack, TheThumbnailIsUpright) {
  ASSERT_EQ(K360("pack -o " + Q(Dir / "x.360") + " " + Q(Dir / "spin")).Status, 0);
  TRun run = K360("thumbnail -s 32 " + Q(Dir / "x.360") + " " + Q(Dir / "t.png"));
  ASSERT_EQ(run.Status, 0) << run.Err;
  const TRGBPixels thumbnail = ReadPNGPixels(Dir / "t.png");
  const int width = Sideways() ? 20 : 32, height = Sideways() ? 32 : 20;
  const TPNMImage reference = Upright(Dir, Dir / "spin" / "a.jpg", width, height);
  EXPECT_LT(MeanError(reference, thumbnail.Width, thumbnail.Height, [&](int x, int y) { return thumbnail.At(x, y); }),
            4.0);
}

INSTANTIATE_TEST_SUITE_P(Exif, OrientedPack, ::testing::ValuesIn(kOrientations),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(K360InfoOrientation, SaysEachFrameStoredTurnedAndItsUprightSize) {
  TempDir dir;
  const TBytes& stored = CjpegFrame(64, 40);
  // Frames count from 0: untagged, 6, 1, then 5, so only frames 1 and 3 are to be listed.
  WriteFileBytes(dir / "x.360", ContainerBytes(4, {stored, WithExifOrientation(dir, stored, 6, "", "a"),
                                                   WithExifOrientation(dir, stored, 1, "", "b"),
                                                   WithExifOrientation(dir, stored, 5, "MM", "c")}));
  TRun info = K360("info " + Q(dir / "x.360"));
  ASSERT_EQ(info.Status, 0) << info.Err;
  // Searching for the block as one string also demands that its lines follow each other in this
  // order.
  EXPECT_NE(info.Out.find("stored turned, shown upright (Exif Orientation):\n"
                          "  frame 1: 6, rotate 90 CW\n"
                          "  frame 3: 5, mirror horizontal and rotate 270 CW\n"),
            std::string::npos)
      << info.Out;
  EXPECT_EQ(info.Out.find("frame 0:"), std::string::npos) << "the plain case is not said";
  EXPECT_EQ(info.Out.find("frame 2:"), std::string::npos) << "nor a tag saying it";
  EXPECT_NE(info.Out.find("40x64"), std::string::npos) << info.Out;
}

TEST(K360InfoOrientation, FramesAsStoredSayNothingOfIt) {
  TempDir dir;
  WriteFileBytes(dir / "x.360", ContainerBytes(1, {CjpegFrame(64, 40)}));
  TRun info = K360("info " + Q(dir / "x.360"));
  ASSERT_EQ(info.Status, 0) << info.Err;
  EXPECT_EQ(info.Out.find("Orientation"), std::string::npos) << info.Out;
}

}  // namespace
