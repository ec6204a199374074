// BMP files exchanged with libjpeg-turbo's own tools: djpeg writes BMP files
// (and the PNM files their pixels are checked against), cjpeg reads ours.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/core/bitmap.h"
#include "platform/core/bmp_file.h"
#include "tests/support/bitmap_samples.h"
#include "tests/support/pnm_image.h"
#include "tests/support/test_files.h"

namespace {

// Runs djpeg on a test JPEG with the options; the output file.
std::filesystem::path Djpeg(const TempDir& dir, const std::string& jpeg, const std::string& options,
                            const std::string& output) {
  std::filesystem::path path = dir / output;
  // The paths are quoted but the options are not, so that a string such as "-colors 16 -bmp"
  // reaches djpeg as separate arguments.
  std::string command =
      "djpeg " + options + " " + ShellQuote(TestData("jpeg/" + jpeg).string()) + " > " + ShellQuote(path.string());
  // A non-fatal check, since GoogleTest's fatal ones work only in functions returning void.
  EXPECT_EQ(RunCommand(command), 0) << command;
  return path;
}

// Loads a file written by another program and expects the image to end exactly where the file
// does. A mismatch is recorded as a failure, but the bitmap is still returned.
std::unique_ptr<TBitmap> LoadBMPFile(const std::filesystem::path& path) {
  TMemoryStream stream;
  stream.LoadFromFile(path.string());
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->LoadFromStream(stream);
  EXPECT_EQ(stream.Position(), stream.Size()) << "the whole file is one image";
  return bitmap;
}

::testing::AssertionResult SamePixels(const TPNMImage& expected, const TBitmap& actual) {
  // Sizes come first, because the loops use the expected image's coordinates on both. The first
  // differing pixel ends the comparison and is reported.
  if (expected.Width != actual.Width() || expected.Height != actual.Height())
    return ::testing::AssertionFailure() << "size " << actual.Width() << " x " << actual.Height();
  for (int y = 0; y < expected.Height; ++y)
    for (int x = 0; x < expected.Width; ++x) {
      TColor want = RGBColor(expected.Red(x, y), expected.Green(x, y), expected.Blue(x, y));
      if (actual.Pixel(x, y) != want)
        return ::testing::AssertionFailure()
               << "pixel " << x << ", " << y << " is " << std::hex << actual.Pixel(x, y) << ", expected " << want;
    }
  return ::testing::AssertionSuccess();
}

struct DjpegCase {
  const char* name;
  const char* jpeg;
  const char* options;  // "-bmp" or "-os2" among them
  TPixelFormat format;
};
// GoogleTest finds this by its name and prints the case's name instead of its raw bytes.
void PrintTo(const DjpegCase& c, std::ostream* os) { *os << c.name; }

class DjpegBMP : public ::testing::TestWithParam<DjpegCase> {};

// Decodes one JPEG twice with the same settings, once to BMP and once to PNM. The pixels can then
// be compared exactly: any difference comes from the BMP route, not from JPEG decoding.
TEST_P(DjpegBMP, ReadsPixelExactAgainstDjpegsPNM) {
  const DjpegCase& c = GetParam();
  TempDir dir;
  std::string pnmOptions = c.options;
  // Both switches are four characters long, hence the fixed length: "-grayscale -bmp" becomes
  // "-grayscale -pnm". The other options stay, so both outputs go through the same colour
  // reduction.
  for (const char* kind : {"-bmp", "-os2"})
    if (auto at = pnmOptions.find(kind); at != std::string::npos) pnmOptions.replace(at, 4, "-pnm");
  auto bitmap = LoadBMPFile(Djpeg(dir, c.jpeg, c.options, "out.bmp"));
  TPNMImage reference = ReadPNM(Djpeg(dir, c.jpeg, pnmOptions, "out.pnm"));
  EXPECT_EQ(bitmap->PixelFormat(), c.format);
  EXPECT_TRUE(SamePixels(reference, *bitmap));
}

// The images 17 and 1 pixels wide need row padding at 24 bits: 51 bytes become 52, and 3 become 4.
// Reducing to 16 colours is still expected to give an 8-bit file. The "-os2" cases cover the
// 12-byte core header.
INSTANTIATE_TEST_SUITE_P(
    Files, DjpegBMP,
    ::testing::Values(DjpegCase{"colour", "ljt_testorig.jpg", "-bmp", TPixelFormat::pf24bit},
                      DjpegCase{"colour17", "moz_jpg-size-17x17.jpg", "-bmp", TPixelFormat::pf24bit},
                      DjpegCase{"colour1", "moz_jpg-size-1x1.jpg", "-bmp", TPixelFormat::pf24bit},
                      DjpegCase{"greyJpeg", "ljt_testimggray.jpg", "-bmp", TPixelFormat::pf8bit},
                      DjpegCase{"greyscaled", "ljt_testorig.jpg", "-grayscale -bmp", TPixelFormat::pf8bit},
                      DjpegCase{"colours256", "ljt_testorig.jpg", "-colors 256 -bmp", TPixelFormat::pf8bit},
                      DjpegCase{"colours16", "moz_jpg-size-17x17.jpg", "-colors 16 -bmp", TPixelFormat::pf8bit},
                      DjpegCase{"os2Colour", "ljt_testorig.jpg", "-os2", TPixelFormat::pf24bit},
                      DjpegCase{"os2Colours", "moz_jpg-size-17x17.jpg", "-colors 100 -os2", TPixelFormat::pf8bit}),
    [](const auto& info) { return std::string(info.param.name); });

// Keeps only the first `entries` palette entries of an 8-bit bitmap whose
// pixels use no others.
void TrimPalette(TBitmap& bitmap, std::size_t entries) {
  // An index at or above the new size would point past the shortened table, so this stops before
  // the palette is touched.
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) ASSERT_LT(bitmap.ScanLine(y)[x], entries);
  std::vector<TRGBQuad> palette = bitmap.Palette();
  palette.resize(entries);
  bitmap.SetPalette(palette);
}

// The decoder's grey table: 64 levels on a brightening curve.
std::vector<TRGBQuad> GreyCurve() {
  std::vector<TRGBQuad> palette;
  for (int i = 0; i < 64; ++i) {
    // The sine runs over a quarter wave, from 0 at i = 0 to 255 at i = 63. Level 32 is 183, where
    // a straight line would give 130.
    auto level = std::uint8_t(std::lround(255 * std::sin(i * M_PI / 126)));
    palette.push_back({level, level, level, 0});
  }
  return palette;
}

struct CjpegCase {
  const char* name;
  const char* jpeg;
  const char* djpegOptions;
  TPixelFormat format;
  std::size_t paletteEntries;  // 0: keep the palette djpeg gave
  // Replaces the palette with GreyCurve's 64 levels.
  bool greyCurve;
};
void PrintTo(const CjpegCase& c, std::ostream* os) { *os << c.name; }

class CjpegReadsOurBMP : public ::testing::TestWithParam<CjpegCase> {};

// cjpeg accepts the file, and the JPEG it makes decodes close to our pixels
// (JPEG is lossy even at quality 100).
TEST_P(CjpegReadsOurBMP, AndItsJPEGDecodesCloseToOurPixels) {
  const CjpegCase& c = GetParam();
  TempDir dir;
  auto bitmap = LoadBMPFile(Djpeg(dir, c.jpeg, c.djpegOptions, "source.bmp"));
  if (c.greyCurve) {
    // Goes through 24 bits so that the pixels hold colours while the table is exchanged. With the
    // palette replaced at 8 bits, the old indices, up to 255, would refer to a table of 64. The
    // conversion below then works from the new table.
    bitmap->SetPixelFormat(TPixelFormat::pf24bit);
    bitmap->SetPalette(GreyCurve());
  }
  bitmap->SetPixelFormat(c.format);
  // Comes after the format change, as it reads the rows as one index byte per pixel.
  if (c.paletteEntries) TrimPalette(*bitmap, c.paletteEntries);
  if (c.greyCurve) {
    ASSERT_EQ(bitmap->Palette().size(), 64u);
  }

  std::filesystem::path ours = dir / "ours.bmp";
  bitmap->SaveToFile(ours.string());
  // "-sample 1x1" keeps the colour channels at full resolution; averaging them over neighbouring
  // pixels would blur edges far beyond the limits below.
  std::string cjpeg =
      "cjpeg -quality 100 -sample 1x1 " + ShellQuote(ours.string()) + " > " + ShellQuote((dir / "ours.jpg").string());
  ASSERT_EQ(RunCommand(cjpeg), 0) << cjpeg;
  std::string djpeg =
      "djpeg -pnm " + ShellQuote((dir / "ours.jpg").string()) + " > " + ShellQuote((dir / "back.pnm").string());
  ASSERT_EQ(RunCommand(djpeg), 0) << djpeg;

  TPNMImage back = ReadPNM(dir / "back.pnm");
  // Fatal, because the loops take the decoded image's size and read our bitmap at the same
  // coordinates.
  ASSERT_EQ(back.Width, bitmap->Width());
  ASSERT_EQ(back.Height, bitmap->Height());
  double total = 0;
  int worst = 0;
  for (int y = 0; y < back.Height; ++y)
    for (int x = 0; x < back.Width; ++x) {
      TColor ourColour = bitmap->Pixel(x, y);
      for (auto [mine, theirs] :
           {std::pair{RedOf(ourColour), back.Red(x, y)}, std::pair{GreenOf(ourColour), back.Green(x, y)},
            std::pair{BlueOf(ourColour), back.Blue(x, y)}}) {
        int difference = std::abs(int(mine) - int(theirs));
        total += difference;
        worst = std::max(worst, difference);
      }
    }
  // Three channel values per pixel. The mean shows an overall shift in colour, while the largest
  // difference shows a local fault, such as a few misplaced pixels, that the mean would hide.
  double mean = total / (3.0 * back.Width * back.Height);
  EXPECT_LT(mean, 1.0);
  EXPECT_LE(worst, 8);
}

// Tables of 255, 141 and 64 colours are all shorter than the 256 that 8 bits allow, so cjpeg has
// to find the pixels behind a partial table. The width of 17 adds row padding at 24 bits.
INSTANTIATE_TEST_SUITE_P(
    Depths, CjpegReadsOurBMP,
    ::testing::Values(
        CjpegCase{"bits24", "ljt_testorig.jpg", "-bmp", TPixelFormat::pf24bit, 0, false},
        CjpegCase{"bits24width17", "moz_jpg-size-17x17.jpg", "-bmp", TPixelFormat::pf24bit, 0, false},
        CjpegCase{"bits32", "ljt_testorig.jpg", "-bmp", TPixelFormat::pf32bit, 0, false},
        CjpegCase{"bits8colours255", "ljt_testorig.jpg", "-colors 255 -bmp", TPixelFormat::pf8bit, 255, false},
        CjpegCase{"bits8colours141", "ljt_testorig.jpg", "-colors 141 -bmp", TPixelFormat::pf8bit, 141, false},
        CjpegCase{"bits8grey64", "ljt_testimggray.jpg", "-bmp", TPixelFormat::pf8bit, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The shape of ImageMagick's BMP files, read from their headers alone, is
// the one their pixels are read into, and nothing is consumed.
struct MadeBMP {
  const char* Name;
  const char* Options;  // convert's, for the depth
};
class BMPShapeOfImageMagicks : public ::testing::TestWithParam<MadeBMP> {};

TEST_P(BMPShapeOfImageMagicks, IsTheShapeItsPixelsAreReadInto) {
  TempDir dir;
  const std::filesystem::path path = dir / "made.bmp";
  // The "BMP3:" prefix asks for the version with the 40-byte info header. A width of 37 needs
  // padding at each depth tested: 5 bytes become 8 at 1 bit, 19 become 20 at 4 bits, 37 become 40
  // at 8 bits and 111 become 112 at 24 bits.
  ASSERT_EQ(RunCommand("convert -size 37x11 gradient:red-blue " + std::string(GetParam().Options) + " " +
                       ShellQuote("BMP3:" + path.string())),
            0);
  TMemoryStream stream;
  stream.LoadFromFile(path.string());
  const std::optional<TImageShape> shape = ReadBMPShape(stream);
  ASSERT_TRUE(shape);
  // The load below uses the same stream without a rewind, so it depends on this too.
  EXPECT_EQ(stream.Position(), 0);
  TBitmap bitmap;
  bitmap.LoadFromStream(stream);
  EXPECT_EQ(shape->Width, bitmap.Width());
  EXPECT_EQ(shape->Height, bitmap.Height());
  EXPECT_EQ(shape->Format, bitmap.PixelFormat());
  // The stride shows whether the shape accounts for row padding, which width and format alone
  // would not reveal.
  EXPECT_EQ(shape->Stride, bitmap.Stride());
}

INSTANTIATE_TEST_SUITE_P(Depths, BMPShapeOfImageMagicks,
                         ::testing::Values(MadeBMP{"OneBit", "-monochrome"},
                                           MadeBMP{"FourBits", "-colors 16 -type palette"},
                                           MadeBMP{"EightBits", "-type palette"},
                                           MadeBMP{"TwentyFourBits", "-type truecolor"}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
