// Frames whose Exif block says they are stored turned are held upright, at
// natural size and fitted, through the loading workers: against ImageMagick,
// which turns by the tag itself.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "img360/bitmap360.h"
#include "img360/frame_decoder.h"
#include "platform/core/graphics.h"
#include "tests/support/bitmap_samples.h"
#include "tests/support/containers.h"
#include "tests/support/jpeg_maker.h"
#include "tests/support/orientation_cases.h"
#include "tests/support/pnm_image.h"
#include "tests/support/test_files.h"

namespace {

// The held frame's samples against the reference: gray frames hold the
// sample shifted right by 2, colour ones blue-green-red.
::testing::AssertionResult SameSamples(const TPNMImage& reference, const TBitmap& held) {
  if (reference.Width != held.Width() || reference.Height != held.Height())
    return ::testing::AssertionFailure() << "held " << held.Width() << " x " << held.Height() << ", expected "
                                         << reference.Width << " x " << reference.Height;
  const bool gray = held.PixelFormat() == TPixelFormat::pf8bit;
  for (int y = 0; y < held.Height(); ++y) {
    const std::uint8_t* row = held.ScanLine(y);
    for (int x = 0; x < held.Width(); ++x) {
      const bool same = gray ? row[x] == reference.Red(x, y) >> 2
                             : row[3 * x + 2] == reference.Red(x, y) && row[3 * x + 1] == reference.Green(x, y) &&
                                   row[3 * x] == reference.Blue(x, y);
      if (!same) return ::testing::AssertionFailure() << "pixel " << x << ", " << y << " differs";
    }
  }
  return ::testing::AssertionSuccess();
}

// The held frame's colours (a gray frame's through its palette) against the
// reference's.
::testing::AssertionResult SameColours(const TPNMImage& reference, const TBitmap& held) {
  if (reference.Width != held.Width() || reference.Height != held.Height())
    return ::testing::AssertionFailure() << "held " << held.Width() << " x " << held.Height() << ", expected "
                                         << reference.Width << " x " << reference.Height;
  for (int y = 0; y < held.Height(); ++y)
    for (int x = 0; x < held.Width(); ++x)
      if (held.Pixel(x, y) != RGBColor(reference.Red(x, y), reference.Green(x, y), reference.Blue(x, y)))
        return ::testing::AssertionFailure() << "pixel " << x << ", " << y << " differs";
  return ::testing::AssertionSuccess();
}

// Frame 0 of a container of the frames, loaded by the store's workers.
std::unique_ptr<TBitmap> HeldFrame(const TempDir& dir, const std::vector<TBytes>& frames, TFrameSize box = {}) {
  WriteFileBytes(dir / "spin.360", ContainerBytes(std::int32_t(frames.size()), frames));
  TBitmap360 store(nullptr);
  store.SetFitBox(box.Width, box.Height);
  store.LoadFromFile((dir / "spin.360").string());
  TPicture picture;
  store.CopyCurrentTo(picture);
  auto held = std::make_unique<TBitmap>();
  held->Assign(picture.Bitmap());
  return held;
}

TPNMImage Magick(const TempDir& dir, const std::string& arguments) {
  const std::filesystem::path out = dir / "reference.pnm";
  EXPECT_EQ(RunCommand("convert " + arguments + " pnm:" + ShellQuote(out.string())), 0);
  return ReadPNM(out);
}

class OrientedFrames : public ::testing::TestWithParam<std::tuple<OrientationCase, bool>> {
 protected:
  // A 40 x 24 picture with edges and detail, in colour or gray, tagged.
  TBytes Tagged() {
    const auto& [c, gray] = GetParam();
    Stored = ReadFileBytes(MakeJPEG(Dir, "stored", 40, 24, gray ? "-grayscale" : ""));
    return WithExifOrientation(Dir, Stored, c.orientation);
  }
  TempDir Dir;
  TBytes Stored;
};

TEST_P(OrientedFrames, AreHeldUprightAtNaturalSize) {
  const TBytes tagged = Tagged();
  // A second frame keeps the workers busy beside the loading thread.
  const auto held = HeldFrame(Dir, {tagged, tagged});
  EXPECT_TRUE(SameSamples(Magick(Dir, ShellQuote((Dir / "tagged.jpg").string()) + " -auto-orient"), *held));
}

TEST_P(OrientedFrames, AreFittedAsStoredThenTurnedUpright) {
  const OrientationCase& c = std::get<0>(GetParam());
  const TBytes tagged = Tagged();
  // A square box fits the stored frame and the upright one alike: the
  // upright frame is the stored one's fitted frame, turned.
  const TFrameSize box{16, 16};
  {
    TempDir stored;
    const auto untagged = HeldFrame(stored, {Stored}, box);
    WriteFileBytes(Dir / "fitted.bmp", BMPBytes(*untagged));
  }
  const auto held = HeldFrame(Dir, {tagged}, box);
  EXPECT_TRUE(SameColours(
      Magick(Dir, ShellQuote((Dir / "fitted.bmp").string()) + " -orient " + c.magickName + " -auto-orient"), *held));
}

TEST_P(OrientedFrames, HeaderTellsTheUprightSizes) {
  const auto& [c, gray] = GetParam();
  const TBytes tagged = Tagged();
  TFrameDecoder decoder(nullptr);
  decoder.SetFitBox(20, 20);
  const TFrameShape shape = decoder.ReadShape(tagged);
  const bool sideways = c.orientation >= 5;
  EXPECT_EQ(shape.Natural, sideways ? (TFrameSize{24, 40}) : (TFrameSize{40, 24}));
  EXPECT_EQ(shape.Held, sideways ? (TFrameSize{12, 20}) : (TFrameSize{20, 12}));
  EXPECT_EQ(shape.Gray, gray);
}

INSTANTIATE_TEST_SUITE_P(Exif, OrientedFrames,
                         ::testing::Combine(::testing::ValuesIn(kOrientations), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Gray" : "");
                         });

TEST(OrientedFrames, AFrameWithoutTheTagIsHeldExactlyAsStored) {
  TempDir dir;
  const TBytes stored = ReadFileBytes(MakeJPEG(dir, "stored", 40, 24, ""));
  const auto held = HeldFrame(dir, {stored});
  EXPECT_TRUE(SameSamples(Magick(dir, ShellQuote((dir / "stored.jpg").string())), *held));
}

// An Exif block made here, big-endian, whose first directory holds one entry:
// the Orientation as a short of this value, or only its first `cut` bytes
// when it is cut short.
TBytes WithExifBlock(const TBytes& jpeg, int value, std::size_t cut = 12) {
  TBytes tiff = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1};
  const TBytes entry = {0x01, 0x12, 0, 3, 0, 0, 0, 1, std::uint8_t(value >> 8), std::uint8_t(value), 0, 0};
  tiff.insert(tiff.end(), entry.begin(), entry.begin() + std::ptrdiff_t(cut));
  TBytes segment = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
  segment.insert(segment.end(), tiff.begin(), tiff.end());
  segment[3] = std::uint8_t(segment.size() - 2);
  TBytes tagged = jpeg;
  tagged.insert(tagged.begin() + 2, segment.begin(), segment.end());
  return tagged;
}

struct DamagedCase {
  const char* name;
  int value;
  std::size_t cut;
};
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class DamagedOrientation : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedOrientation, LoadsAndShowsTheFrameAsStored) {
  const DamagedCase& c = GetParam();
  TempDir dir;
  const TBytes stored = ReadFileBytes(MakeJPEG(dir, "stored", 40, 24, ""));
  const auto expected = HeldFrame(dir, {stored});
  TempDir damaged;
  const auto held = HeldFrame(damaged, {WithExifBlock(stored, c.value, c.cut)});
  EXPECT_TRUE(SameImage(*expected, *held));
}

INSTANTIATE_TEST_SUITE_P(Blocks, DamagedOrientation,
                         ::testing::Values(DamagedCase{"valueZero", 0, 12}, DamagedCase{"valueNine", 9, 12},
                                           DamagedCase{"valueFarOutside", 0x8006, 12},
                                           DamagedCase{"cutInsideTheEntry", 6, 9}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DamagedOrientation, TheBlockMadeHereIsReadWhenWhole) {
  // The table above tests damage, not a block the reader never takes.
  TempDir dir;
  const TBytes stored = ReadFileBytes(MakeJPEG(dir, "stored", 40, 24, ""));
  EXPECT_EQ(HeldFrame(dir, {WithExifBlock(stored, 6)})->Width(), 24);
}

}  // namespace
