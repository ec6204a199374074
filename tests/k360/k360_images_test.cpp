// k360 pack from PNG and BMP images, --quality and --fit, and k360 thumbnail,
// checked against libpng's and djpeg's pixels.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "jpeg/jpeg_compressor.h"
#include "platform/core/bitmap.h"
#include "tests/k360/k360_run.h"
#include "tests/k360/png_files.h"
#include "tests/support/bitmap_samples.h"
#include "tests/support/containers.h"
#include "tests/support/jpeg_maker.h"
#include "tests/support/pnm_image.h"
#include "tests/support/test_files.h"
#include "tools/k360/frame_images.h"
#include "tools/k360/jpeg_facts.h"

namespace fs = std::filesystem;

namespace {

// Paths relative to the test data. The height of 327 is odd, which makes the rounding of the
// fitted sizes below visible.
const fs::path kBike0 = "spins/bike34/frame_008.jpg";  // 480 x 327
const fs::path kBike1 = "spins/bike34/frame_009.jpg";

// The independent decoder that the program's pictures are measured against. The temporary folder
// has to live until ReadPNM has read the file, which is done before the return ends the scope.
TPNMImage Djpeg(const fs::path& jpeg) {
  TempDir dir;
  const fs::path ppm = dir / "out.ppm";
  // The function returns a value, so a fatal assertion cannot be used here. The exception ends the
  // calling test as a failure.
  if (RunCommand("djpeg -pnm -outfile " + Q(ppm) + " " + Q(jpeg)) != 0)
    throw std::runtime_error("djpeg failed on " + jpeg.string());
  return ReadPNM(ppm);
}

// Frame `index` of a container as djpeg decodes it.
TPNMImage FrameByDjpeg(const fs::path& container, int index) {
  // Goes through a plain unpack, which copies the frame's bytes, so the pixels come from djpeg
  // alone and the program's own decoder has no part in them. An index past the last frame names a
  // missing file and ends in the exception from Djpeg.
  TempDir dir;
  TRun unpack = K360("unpack " + Q(container) + " " + Q(dir / "frames"));
  if (unpack.Status != 0) throw std::runtime_error(unpack.Err);
  char name[32];
  std::snprintf(name, sizeof name, "frame_%03d.jpg", index);
  return Djpeg(dir / "frames" / name);
}

// The facts of every frame of a container, from their headers.
std::vector<TJPEGFacts> FrameFacts(const fs::path& container) {
  TempDir dir;
  TRun unpack = K360("unpack " + Q(container) + " " + Q(dir / "frames"));
  if (unpack.Status != 0) throw std::runtime_error(unpack.Err);
  std::vector<TJPEGFacts> facts;
  // Frames are numbered without gaps, so the first missing name ends the list and no count is
  // needed beforehand.
  for (int i = 0;; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%03d.jpg", i);
    if (!fs::exists(dir / "frames" / name)) break;
    TBytes bytes = ReadFileBytes(dir / "frames" / name);
    facts.push_back(ReadJPEGFacts(bytes.data(), bytes.size()));
  }
  return facts;
}

// An 8-bit RGB PNG of a PNM image's pixels.
void WritePNMAsPNG(const TPNMImage& image, const fs::path& path) {
  TPNGFile png{image.Width, image.Height, 8, PNG_COLOR_TYPE_RGB, {}, {}, {}};
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x)
      png.Rows.insert(png.Rows.end(), {image.Red(x, y), image.Green(x, y), image.Blue(x, y)});
  WritePNG(path, png);
}

// Both figures are needed: the mean shows the general loss, and the maximum shows a single spot
// that is far off even when the mean is small.
struct TError {
  double Mean = 0;
  int Max = 0;
};

// Per sample, between two images of one size.
TError Difference(const TPNMImage& a, const TPNMImage& b) {
  // The loops run over a's size and read b at the same places, so b must be at least as large.
  // Callers assert equal sizes first or pass two decodings of the same picture.
  TError error;
  double sum = 0;
  for (int y = 0; y < a.Height; ++y)
    for (int x = 0; x < a.Width; ++x) {
      // Kept as signed numbers, since a sample of b may be the larger one; the sign is dropped
      // when the differences are added up.
      const int d[3] = {a.Red(x, y) - b.Red(x, y), a.Green(x, y) - b.Green(x, y), a.Blue(x, y) - b.Blue(x, y)};
      for (int v : d) {
        sum += std::abs(v);
        error.Max = std::max(error.Max, std::abs(v));
      }
    }
  // Three samples for each pixel. The 3.0 comes first, so the product is computed in floating
  // point and cannot overflow an int. An image without pixels would give no usable mean.
  error.Mean = sum / (3.0 * a.Width * a.Height);
  return error;
}

// The checks are not fatal, so one call reports every channel that is off, with the place of the
// pixel.
void ExpectNear(const TPNMImage& image, int x, int y, int r, int g, int b, int tolerance) {
  EXPECT_NEAR(image.Red(x, y), r, tolerance) << x << ", " << y;
  EXPECT_NEAR(image.Green(x, y), g, tolerance) << x << ", " << y;
  EXPECT_NEAR(image.Blue(x, y), b, tolerance) << x << ", " << y;
}

TEST(K360PackImages, APNGFrameMatchesItsPixelsWithinJPEGError) {
  TempDir dir;
  // The source is a decoded photograph, written to the PNG without loss, so the differences
  // measured below come from the one encoding that pack performs.
  const TPNMImage source = Djpeg(TestData(kBike0.string()));
  WritePNMAsPNG(source, dir / "frame.png");
  TError errors[2];
  const char* const qualities[2] = {"", "--quality 30"};  // the default is 90
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(qualities[i]);
    TRun pack = K360("pack " + std::string(qualities[i]) + " -o " + Q(dir / "x.360") + " " + Q(dir / "frame.png"));
    ASSERT_EQ(pack.Status, 0) << pack.Err;
    const TPNMImage frame = FrameByDjpeg(dir / "x.360", 0);
    // The sizes are asserted before Difference is called, which relies on them being equal.
    ASSERT_EQ(frame.Width, source.Width);
    ASSERT_EQ(frame.Height, source.Height);
    errors[i] = Difference(frame, source);
  }
  // Measured: 0.37 mean and 25 at most at quality 90, 1.5 and 83 at 30.
  EXPECT_LT(errors[0].Mean, 0.8);
  // The limits lie at about twice the measured values, so another version of the JPEG library has
  // some room while a swapped channel or a shifted row would still fail.
  EXPECT_LT(errors[0].Max, 48);
  EXPECT_GT(errors[1].Mean, 2 * errors[0].Mean) << "a lower quality loses more";
  EXPECT_LT(errors[1].Mean, 3.0);
}

// Every kind of PNG becomes 8-bit colour; transparency lies on the viewer's background.
TEST(K360PackImages, EveryKindOfPNGIsReadAsColour) {
  // 32 x 32 in four flat quadrants (whole chroma blocks), given by the quadrant's pixel.
  auto quadrants = [](int bytesPerPixel, auto pixel) {
    std::vector<std::uint8_t> rows;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const std::vector<std::uint8_t> p = pixel((y / 16) * 2 + x / 16);
        EXPECT_EQ(int(p.size()), bytesPerPixel);
        rows.insert(rows.end(), p.begin(), p.end());
      }
    return rows;
  };
  using V = std::vector<std::uint8_t>;
  struct Case {
    const char* name;
    TPNGFile png;
    int expected[4][3];  // red, green, blue per quadrant
  } cases[] = {
      {"rgb16",  // sRGB samples, no gamma chunk: v * 257 reads as v
       {32,
        32,
        16,
        PNG_COLOR_TYPE_RGB,
        quadrants(6,
                  [](int q) {
                    return q == 0   ? V{200, 200, 40, 40, 0, 0}
                           : q == 1 ? V{0, 0, 150, 150, 0, 0}
                           : q == 2 ? V{30, 30, 30, 30, 220, 220}
                                    : V{128, 128, 128, 128, 128, 128};
                  }),
        {},
        {}},
       {{200, 40, 0}, {0, 150, 0}, {30, 30, 220}, {128, 128, 128}}},
      {"palette",
       {32,
        32,
        8,
        PNG_COLOR_TYPE_PALETTE,
        quadrants(1, [](int q) { return V{std::uint8_t(q)}; }),
        {250, 0, 0, 0, 250, 0, 0, 0, 250, 255, 255, 255},
        {}},
       {{250, 0, 0}, {0, 250, 0}, {0, 0, 250}, {255, 255, 255}}},
      {"palette with transparency",
       {32,
        32,
        8,
        PNG_COLOR_TYPE_PALETTE,
        quadrants(1, [](int q) { return V{std::uint8_t(q % 2)}; }),
        {250, 200, 0, 0, 0, 0},
        {255, 0}},
       {{250, 200, 0}, {0x16, 0x1b, 0x22}, {250, 200, 0}, {0x16, 0x1b, 0x22}}},
      {"grey",
       {32, 32, 8, PNG_COLOR_TYPE_GRAY, quadrants(1, [](int q) { return V{std::uint8_t(40 + 60 * q)}; }), {}, {}},
       {{40, 40, 40}, {100, 100, 100}, {160, 160, 160}, {220, 220, 220}}},
      {"rgba",
       {32,
        32,
        8,
        PNG_COLOR_TYPE_RGB_ALPHA,
        quadrants(4,
                  [](int q) {
                    return q < 2 ? V{240, 240, 240, 255} : V{240, 0, 0, 0};
                  }),
        {},
        {}},
       {{240, 240, 240}, {240, 240, 240}, {0x16, 0x1b, 0x22}, {0x16, 0x1b, 0x22}}},
      {"grey with alpha, 16-bit",
       {32,
        32,
        16,
        PNG_COLOR_TYPE_GRAY_ALPHA,
        quadrants(4,
                  [](int q) {
                    return q % 2 ? V{0, 0, 0, 0} : V{180, 180, 255, 255};
                  }),
        {},
        {}},
       {{180, 180, 180}, {0x16, 0x1b, 0x22}, {180, 180, 180}, {0x16, 0x1b, 0x22}}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WritePNG(dir / "in.png", c.png);
    TRun pack = K360("pack -o " + Q(dir / "x.360") + " " + Q(dir / "in.png"));
    ASSERT_EQ(pack.Status, 0) << pack.Err;
    const TPNMImage frame = FrameByDjpeg(dir / "x.360", 0);
    ASSERT_EQ(frame.Width, 32);
    ASSERT_EQ(frame.Height, 32);
    for (int q = 0; q < 4; ++q)
      ExpectNear(frame, (q % 2) * 16 + 8, (q / 2) * 16 + 8, c.expected[q][0], c.expected[q][1], c.expected[q][2], 4);
  }
}

// BMP frames go through the class library's reader, indexed ones in their palette's colours.
TEST(K360PackImages, BMPFramesInEveryDepthTheReaderTakes) {
  TempDir dir;
  // Indexed by row and then by column, so the lower left colour is colours[1][0]. Four different
  // colours reveal a picture that is upside down or mirrored.
  const std::vector<std::vector<TColor>> colours = {{RGBColor(250, 0, 0), RGBColor(0, 0, 250)},
                                                    {RGBColor(0, 200, 0), RGBColor(255, 255, 255)}};
  for (TPixelFormat format : {TPixelFormat::pf24bit, TPixelFormat::pf8bit, TPixelFormat::pf32bit}) {
    SCOPED_TRACE(FormatName(format));
    // Each colour blown up to a 16 x 16 block.
    std::vector<std::vector<TColor>> rows(32, std::vector<TColor>(32));
    // Blocks of 16 x 16 keep the colours from running into each other where the encoder halves the
    // colour resolution.
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) rows[y][x] = colours[y / 16][x / 16];
    auto bitmap = ColourBitmap(format, rows);
    WriteFileBytes(dir / "in.bmp", BMPBytes(*bitmap));
    TRun pack = K360("pack -o " + Q(dir / "x.360") + " " + Q(dir / "in.bmp"));
    ASSERT_EQ(pack.Status, 0) << pack.Err;
    const TPNMImage frame = FrameByDjpeg(dir / "x.360", 0);
    ASSERT_EQ(frame.Width, 32);
    for (int q = 0; q < 4; ++q) {
      // The number q counts the blocks row by row, so q / 2 is the row and q % 2 the column,
      // matching the pixel position used in the next line.
      const TColor c = colours[q / 2][q % 2];
      ExpectNear(frame, (q % 2) * 16 + 8, (q / 2) * 16 + 8, RedOf(c), GreenOf(c), BlueOf(c), 4);
    }
  }
}

TEST(K360PackImages, AFolderMixesKindsInNaturalOrder) {
  TempDir dir;
  fs::create_directory(dir / "in");
  // The natural order is f2.png, f9.BMP, f10.jpg, whatever the order of writing. Plain text order
  // would put f10.jpg first.
  WriteFileBytes(dir / "in" / "f10.jpg", ReadFileBytes(TestData(kBike1.string())));
  WritePNMAsPNG(Djpeg(TestData(kBike0.string())), dir / "in" / "f2.png");
  // As large as the two photographs, so that all frames share one size and the summary can state
  // it.
  auto bitmap = FlatBitmap(TPixelFormat::pf24bit, 480, 327, RGBColor(10, 20, 30));
  WriteFileBytes(dir / "in" / "f9.BMP", BMPBytes(*bitmap));
  WriteFileBytes(dir / "in" / "notes.txt", {'x'});
  TRun pack = K360("pack -o " + Q(dir / "x.360") + " " + Q(dir / "in"));
  ASSERT_EQ(pack.Status, 0) << pack.Err;
  EXPECT_NE(pack.Out.find("3 frames, 480x327"), std::string::npos) << pack.Out;
  // Frame 1 has to be the flat bitmap. Its single colour proves both the order and that a .BMP in
  // capitals is accepted.
  const TPNMImage bmpFrame = FrameByDjpeg(dir / "x.360", 1);
  ExpectNear(bmpFrame, 100, 100, 10, 20, 30, 3);
  TempDir out;
  ASSERT_EQ(K360("unpack " + Q(dir / "x.360") + " " + Q(out.Path())).Status, 0);
  // Frame 2 is the JPEG file, whose bytes must be unchanged although the other two frames of the
  // same container had to be encoded.
  EXPECT_EQ(ReadFileBytes(out / "frame_002.jpg"), ReadFileBytes(TestData(kBike1.string())))
      << "a JPEG file is stored as it is";
}

TEST(K360PackImages, FitScalesEveryFrameIntoTheBox) {
  TempDir dir;
  WriteFileBytes(dir / "wide.jpg", ReadFileBytes(TestData(kBike0.string())));
  WriteFileBytes(dir / "small.jpg", CjpegFrame(40, 30));
  struct Case {
    const char* box;
    int wideW, wideH, smallW, smallH;
  } cases[] = {
      {"240x240", 240, 164, 40, 30},
      {"100x300", 100, 68, 40, 30},
      {"30x30", 30, 20, 30, 23},
      {"1000X1000", 480, 327, 40, 30},  // never enlarged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    TRun pack = K360("pack --fit " + std::string(c.box) + " -o " + Q(dir / "x.360") + " " + Q(dir / "wide.jpg") + " " +
                     Q(dir / "small.jpg"));
    ASSERT_EQ(pack.Status, 0) << pack.Err;
    const std::vector<TJPEGFacts> facts = FrameFacts(dir / "x.360");
    ASSERT_EQ(facts.size(), 2u);
    EXPECT_EQ(facts[0].Width, c.wideW);
    EXPECT_EQ(facts[0].Height, c.wideH);
    EXPECT_EQ(facts[1].Width, c.smallW);
    EXPECT_EQ(facts[1].Height, c.smallH);
    EXPECT_FALSE(facts[0].Progressive) << "encoded anew, baseline";
  }
}

// A one-pixel checkerboard halved: area averaging gives even grey, picking pixels black or white.
TEST(K360PackImages, FitAveragesTheAreaEachPixelCovers) {
  TempDir dir;
  TPNGFile png{64, 64, 8, PNG_COLOR_TYPE_GRAY, {}, {}, {}};
  // Each 2 x 2 block holds two black and two white pixels, so its average is 127.5. Picking one
  // pixel of each block would always hit the same colour and give a black or a white picture.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) png.Rows.push_back((x + y) % 2 ? 255 : 0);
  WritePNG(dir / "board.png", png);
  TRun pack = K360("pack --fit 32x32 -o " + Q(dir / "x.360") + " " + Q(dir / "board.png"));
  ASSERT_EQ(pack.Status, 0) << pack.Err;
  const TPNMImage frame = FrameByDjpeg(dir / "x.360", 0);
  ASSERT_EQ(frame.Width, 32);
  // A step of five reaches both odd and even columns and rows without checking every pixel.
  for (int y = 0; y < 32; y += 5)
    for (int x = 0; x < 32; x += 5) ExpectNear(frame, x, y, 128, 128, 128, 4);
}

// Fitted packing encodes exactly the frames the viewer holds of the source
// fitted: each packed datastream is the compressor's output for the frame
// that unpack --bmp --fit gives of the unfitted container.
TEST(K360PackImages, FitEncodesTheFramesTheViewerHoldsFitted) {
  TempDir dir;
  fs::create_directory(dir / "spin");
  WriteFileBytes(dir / "spin" / "a.jpg", ReadFileBytes(TestData(kBike0.string())));
  WriteFileBytes(dir / "spin" / "b.jpg", ReadFileBytes(TestData(kBike1.string())));
  // The unfitted container keeps the JPEG files as they are. The fitting that unpack does on it is
  // therefore the first change to the pictures, just as it is for the fitted pack of the same
  // folder.
  ASSERT_EQ(K360("pack -o " + Q(dir / "source.360") + " " + Q(dir / "spin")).Status, 0);
  TRun pack = K360("pack --fit 200x200 -o " + Q(dir / "fitted.360") + " " + Q(dir / "spin"));
  ASSERT_EQ(pack.Status, 0) << pack.Err;
  TRun unpack = K360("unpack --bmp --fit 200x200 " + Q(dir / "source.360") + " " + Q(dir / "held"));
  ASSERT_EQ(unpack.Status, 0) << unpack.Err;

  const std::vector<TBytes> packed = ContainerFrames(ReadFileBytes(dir / "fitted.360"));
  // Fatal, since the loop reads both frames.
  ASSERT_EQ(packed.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    TBitmap held;
    // The number is put after two fixed zeros, which suits this loop of two frames and would go
    // wrong from ten on.
    TFileStream file((dir / "held" / ("frame_00" + std::to_string(i) + ".bmp")).string(), TFileMode::fmOpenRead);
    held.LoadFromStream(file);
    ASSERT_EQ(held.Width(), 200);
    TMemoryStream encoded;
    // The quality has to be the one that pack uses when no --quality is given. If that default
    // changes, this number must change with it.
    EncodeJPEG(held, 90, encoded);
    // Compares the compressed bytes, so the scaling, the pixel format and the encoder's settings
    // must all agree; pictures that merely look alike do not pass.
    EXPECT_EQ(TBytes(encoded.Memory(), encoded.Memory() + encoded.Size()), packed[std::size_t(i)]) << "frame " << i;
  }
}

TEST(K360PackImages, QualityReencodesJPEGInput) {
  TempDir dir;
  const TBytes original = ReadFileBytes(TestData(kBike0.string()));
  WriteFileBytes(dir / "a.jpg", original);
  // Without --quality or --fit a JPEG input is stored as it is, so giving the option is what makes
  // pack decode and encode it.
  TRun pack = K360("pack --quality 40 -o " + Q(dir / "x.360") + " " + Q(dir / "a.jpg"));
  ASSERT_EQ(pack.Status, 0) << pack.Err;
  TempDir out;
  ASSERT_EQ(K360("unpack " + Q(dir / "x.360") + " " + Q(out.Path())).Status, 0);
  const TBytes frame = ReadFileBytes(out / "frame_000.jpg");
  // The smaller size shows that the frame really was encoded again. The mean difference below then
  // shows that it is still the same picture.
  EXPECT_LT(frame.size(), original.size());
  EXPECT_LT(Difference(Djpeg(out / "frame_000.jpg"), Djpeg(dir / "a.jpg")).Mean, 6.0);
}

TEST(K360PackImages, FramesOfDifferentSizesArePackedWithAWarning) {
  TempDir dir;
  WriteFileBytes(dir / "a.jpg", ReadFileBytes(TestData(kBike0.string())));
  WriteFileBytes(dir / "odd.jpg", CjpegFrame(40, 30));
  TRun pack = K360("pack -o " + Q(dir / "x.360") + " " + Q(dir / "a.jpg") + " " + Q(dir / "odd.jpg"));
  // Differing sizes are no failure: the warning goes to standard error while the container is
  // written and the status stays 0.
  EXPECT_EQ(pack.Status, 0) << pack.Err;
  EXPECT_NE(pack.Err.find("odd.jpg: warning: 40x30, but frame 0 is 480x327"), std::string::npos) << pack.Err;
  // The small frame is made a second time for the comparison, which relies on CjpegFrame giving
  // the same bytes on each call.
  EXPECT_EQ(ReadFileBytes(dir / "x.360"),
            ContainerBytes(2, {ReadFileBytes(TestData(kBike0.string())), CjpegFrame(40, 30)}));
}

TEST(K360PackImages, BadImagesAndOptionsFailWithoutAFile) {
  TempDir dir;
  WritePNMAsPNG(Djpeg(TestData(kBike0.string())), dir / "good.png");
  TBytes png = ReadFileBytes(dir / "good.png");
  WriteFileBytes(dir / "cut.png", TBytes(png.begin(), png.begin() + png.size() / 2));
  TBytes garbage(png.begin(), png.begin() + 8);
  garbage.resize(200, 0x41);
  WriteFileBytes(dir / "garbage.png", garbage);
  WriteFileBytes(dir / "broken.bmp", {'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  // Headers that claim more pixels than the file holds (their checksums
  // mended), keeping the good file's first rows: one past the JPEG decoder's
  // limit on an image is refused before any decoding, one just within it is
  // decoded and refused where its data ends.
  const auto claiming = [&](std::uint32_t side) {
    TBytes claim = png;
    for (int i = 0; i < 2; ++i)
      for (int b = 0; b < 4; ++b) claim[16 + 4 * i + b] = std::uint8_t(side >> (24 - 8 * b));
    const std::uint32_t crc = std::uint32_t(crc32(0, claim.data() + 12, 17));  // "IHDR" and its 13 bytes
    for (int i = 0; i < 4; ++i) claim[29 + i] = std::uint8_t(crc >> (24 - 8 * i));
    return claim;
  };
  WriteFileBytes(dir / "huge.png", claiming(60000));
  // 26000 x 26000 is within 2 GiB, a quarter of which is the limit.
  WriteFileBytes(dir / "large.png", claiming(26000));
  // 11586 x 11586 is past the 2^27 pixels a frame may declare, 11585 x 11585 is not.
  WriteFileBytes(dir / "over.png", claiming(11586));
  WriteFileBytes(dir / "within.png", claiming(11585));

  struct Case {
    const char* args;
    int status;
    const char* says;
  } cases[] = {
      {"good.png cut.png", 1, "cut.png: not a readable PNG image"},
      {"garbage.png", 1, "garbage.png: not a readable PNG image"},
      {"broken.bmp", 1, "broken.bmp: "},
      {"huge.png", 1, "huge.png: PNG: an image of 60000x60000 pixels is too large"},
      {"large.png", 1, "large.png: PNG: an image of 26000x26000 pixels is too large"},
      {"over.png", 1, "over.png: PNG: an image of 11586x11586 pixels is too large"},
      {"within.png", 1, "within.png: not a readable PNG image"},
      {"--quality 0 good.png", 2, "--quality takes a number from 1 to 100, not '0'"},
      {"--quality 9x good.png", 2, "not '9x'"},
      {"--quality", 2, "--quality needs a value"},
      {"--fit 640 good.png", 2, "--fit takes WIDTHxHEIGHT"},
      {"--fit 0x10 good.png", 2, "--fit takes WIDTHxHEIGHT, such as 640x480, each side from 1 to 65500, not '0x10'"},
      {"--fit 10x-3 good.png", 2, "not '10x-3'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string args;
    const std::string words = c.args;
    for (std::size_t at = 0; at < words.size();) {
      std::size_t end = std::min(words.find(' ', at), words.size());
      const std::string word = words.substr(at, end - at);
      args += " " + (fs::exists(dir / word) ? Q(dir / word) : word);
      at = end + 1;
    }
    TRun run = K360("pack -o " + Q(dir / "x.360") + args);
    EXPECT_EQ(run.Status, c.status);
    EXPECT_NE(run.Err.find(c.says), std::string::npos) << run.Err;
    EXPECT_FALSE(fs::exists(dir / "x.360"));
  }
  TRun missingFolder = K360("pack -o " + Q(dir / "no" / "x.360") + " " + Q(dir / "good.png"));
  EXPECT_EQ(missingFolder.Status, 1);
  EXPECT_NE(missingFolder.Err.find((dir / "no" / "x.360").string()), std::string::npos) << missingFolder.Err;
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 8)
      << "no temporary file is left";
}

TEST(K360Thumbnail, FrameZeroFitsTheSizeAndMatchesTheFrame) {
  TempDir dir;
  const TBytes frame0 = ReadFileBytes(TestData(kBike0.string()));
  // The second frame is there to be ignored: a thumbnail made from it would not match the
  // reference taken from frame 0.
  WriteFileBytes(dir / "bike.360", ContainerBytes(2, {frame0, ReadFileBytes(TestData(kBike1.string()))}));
  const TPNMImage reference = Djpeg(TestData(kBike0.string()));
  struct Case {
    const char* size;
    int width, height;
  } cases[] = {{"", 256, 174}, {"-s 128", 128, 87}, {"-s 1000", 480, 327}, {"-s 64", 64, 44}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    TRun run = K360("thumbnail " + std::string(c.size) + " " + Q(dir / "bike.360") + " " + Q(dir / "t.png"));
    ASSERT_EQ(run.Status, 0) << run.Err;
    const TRGBPixels thumbnail = ReadPNGPixels(dir / "t.png");
    ASSERT_EQ(thumbnail.Width, c.width);
    ASSERT_EQ(thumbnail.Height, c.height);
    // Each thumbnail pixel against the frame's pixel at its centre: equal where
    // the picture is smooth, apart at edges that the averaging softens.
    double sum = 0;
    for (int y = 0; y < thumbnail.Height; ++y)
      for (int x = 0; x < thumbnail.Width; ++x) {
        // The half moves to the middle of the thumbnail's pixel before scaling. At a width of 128
        // the factor is 3.75, so x = 0 maps to 1 and x = 127 to 478, which stays inside the 480
        // columns.
        const int fx = int((x + 0.5) * reference.Width / thumbnail.Width);
        const int fy = int((y + 0.5) * reference.Height / thumbnail.Height);
        const std::uint8_t* p = thumbnail.At(x, y);
        sum += std::abs(p[0] - reference.Red(fx, fy)) + std::abs(p[1] - reference.Green(fx, fy)) +
               std::abs(p[2] - reference.Blue(fx, fy));
      }
    // At 480 wide each pixel maps to itself and nothing is averaged, so the two pictures must be
    // almost equal. The smaller sizes are allowed more because of the softened edges.
    EXPECT_LT(sum / (3.0 * thumbnail.Width * thumbnail.Height), c.width == 480 ? 0.5 : 6.0);
  }
}

// A folder of frames gives the picture its container gives: frame 0 as the
// viewer reads the folder.
TEST(K360Thumbnail, AFolderOfFramesGivesThePictureOfItsContainer) {
  TempDir dir;
  const TBytes frame0 = ReadFileBytes(TestData(kBike0.string()));
  const TBytes frame1 = ReadFileBytes(TestData(kBike1.string()));
  fs::create_directory(dir / "spin");
  WriteFileBytes(dir / "spin" / "frame_10.jpg", frame1);
  WriteFileBytes(dir / "spin" / "frame_9.jpg", frame0);
  WriteContainerFile(dir / "spin.360", {frame0, frame1});
  TRun fromFolder = K360("thumbnail -s 64 " + Q(dir / "spin") + " " + Q(dir / "folder.png"));
  ASSERT_EQ(fromFolder.Status, 0) << fromFolder.Err;
  TRun fromContainer = K360("thumbnail -s 64 " + Q(dir / "spin.360") + " " + Q(dir / "container.png"));
  ASSERT_EQ(fromContainer.Status, 0) << fromContainer.Err;
  EXPECT_EQ(ReadFileBytes(dir / "folder.png"), ReadFileBytes(dir / "container.png"));

  // A bad first frame is said of its own file; a folder with none of it.
  WriteFileBytes(dir / "spin" / "frame_9.jpg", {'h', 'e', 'l', 'l', 'o'});
  fs::create_directory(dir / "empty");
  const struct {
    fs::path folder;
    std::string says;
  } bad[] = {
      {dir / "spin", (dir / "spin" / "frame_9.jpg").string() + ": not a JPEG image (it starts with 0x68 0x65)"},
      {dir / "empty", (dir / "empty").string() + ": a folder without .jpg or .jpeg files"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.folder.string());
    TRun run = K360("thumbnail " + Q(c.folder) + " " + Q(dir / "t.png"));
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "k360: " + c.says + "\n");
    EXPECT_FALSE(fs::exists(dir / "t.png"));
  }
}

TEST(K360Thumbnail, ABadContainerGivesNoPicture) {
  TempDir dir;
  const TBytes frame0 = ReadFileBytes(TestData(kBike0.string()));
  const TBytes cut(frame0.begin(), frame0.begin() + frame0.size() / 2);
  struct Case {
    const char* name;
    TBytes container;
    const char* says;
  } cases[] = {
      {"cut-frame.360", ContainerBytes(2, {cut, frame0}),
       "frame 0 is a damaged JPEG image: Premature end of JPEG file\n"},
      {"text-frame.360", ContainerBytes(1, {{'h', 'e', 'l', 'l', 'o'}}),
       "frame 0 is not a JPEG image (it starts with 0x68 0x65)\n"},
      {"short.360", Concat(Int32Bytes(1), Int32Bytes(5000)), "cut short: the file ends inside frame 0\n"},
      {"empty.360", Int32Bytes(0), "the container holds no frames\n"},
      {"no-count.360", {1, 2}, "cut short: 2 bytes, too few for a .360 container's frame count\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(dir / c.name, c.container);
    TRun run = K360("thumbnail " + Q(dir / c.name) + " " + Q(dir / "t.png"));
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "k360: " + (dir / c.name).string() + ": " + c.says);
    EXPECT_FALSE(fs::exists(dir / "t.png"));
  }
  WriteFileBytes(dir / "good.360", ContainerBytes(1, {frame0}));
  struct Usage {
    std::string args;
    int status;
    std::string says;
  } usages[] = {
      {Q(dir / "none.360") + " " + Q(dir / "t.png"), 1, (dir / "none.360").string() + ": no such file or folder"},
      {Q(dir / "good.360") + " " + Q(dir / "no" / "t.png"), 1, (dir / "no" / "t.png").string()},
      {"-s 0 " + Q(dir / "good.360") + " " + Q(dir / "t.png"), 2, "-s takes a number from 1 to 65500, not '0'"},
      {"-s big " + Q(dir / "good.360") + " " + Q(dir / "t.png"), 2, "not 'big'"},
      {Q(dir / "good.360"), 2, "give a container and a picture"},
  };
  for (const Usage& u : usages) {
    SCOPED_TRACE(u.args);
    TRun run = K360("thumbnail " + u.args);
    EXPECT_EQ(run.Status, u.status);
    EXPECT_NE(run.Err.find(u.says), std::string::npos) << run.Err;
    EXPECT_FALSE(fs::exists(dir / "t.png"));
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 6)
      << "no temporary file is left";
}

}  // namespace
