// Streams of every kind made by cjpeg, jpegtran and wrjpgcom at test time,
// decoded by us and by djpeg: the pixels must agree byte for byte.
#include <gtest/gtest.h>

#include "jpeg/jpeg_decompressor.h"
#include "tests/jpeg/jpeg_fixtures.h"

namespace {

// One row describes a stream and how to decode it. The size, the cjpeg options and the filter go
// to MakeJPEG, which writes the file; the last three fields set up our component, and the djpeg
// string asks the reference decoder for the same thing. The two descriptions have to agree, or the
// pixels differ although both decoders work. The defaults of the last three fields go with an
// empty djpeg string.
struct ReferenceCase {
  const char* name;
  int width, height;
  const char* cjpeg;
  const char* filter;  // jpegtran or wrjpgcom, or ""
  const char* djpeg;   // djpeg's options matching ours below
  bool grayOutput = false;
  J_DCT_METHOD dct = JDCT_ISLOW;
  bool fancy = true;
};
void PrintTo(const ReferenceCase& c, std::ostream* os) { *os << c.name; }

// The last test picks rows by index, so a new row belongs at the end. Odd sizes leave partly
// filled blocks: 17 x 17 sampled 2x2 has units of 16 x 16 pixels and needs four, three of them
// holding only one row or column of the image.
const ReferenceCase kCases[] = {
    {"baseline420", 64, 48, "-quality 85", "", ""},
    {"sampling444", 40, 24, "-sample 1x1", "", ""},
    {"sampling422", 40, 24, "-sample 2x1", "", ""},
    {"progressive", 64, 48, "-progressive", "", ""},
    {"progressiveByJpegtran", 50, 30, "", "jpegtran -progressive", ""},
    {"arithmetic", 64, 48, "-arithmetic", "", ""},
    {"progressiveArithmetic", 33, 21, "-progressive -arithmetic", "", ""},
    {"restartRows", 64, 48, "-restart 1", "", ""},
    {"restartBlocks", 64, 48, "-restart 3B -optimize", "", ""},
    {"optimised", 64, 48, "-optimize", "", ""},
    {"grayscale", 40, 30, "-grayscale", "", ""},
    {"grayscaleProgressive", 40, 30, "-grayscale -progressive", "", ""},
    {"grayOutputOfColour", 40, 30, "", "", "-grayscale", true},
    {"oneByOne", 1, 1, "", "", ""},
    {"threeByThree", 3, 3, "", "", ""},
    {"seventeen", 17, 17, "-sample 2x2", "", ""},
    {"oddGrayscale", 13, 7, "-grayscale", "", ""},
    {"comments", 32, 32, "", "wrjpgcom -comment 'first' | wrjpgcom -comment 'second'", ""},
    {"fastDCT", 64, 48, "", "", "-dct fast", false, JDCT_IFAST},
    {"floatDCT", 64, 48, "", "", "-dct float", false, JDCT_FLOAT},
    {"noFancyUpsampling", 64, 48, "", "", "-nosmooth", false, JDCT_ISLOW, false},
};

class ReferenceDecode : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(ReferenceDecode, MatchesDjpegByteForByte) {
  const ReferenceCase& c = GetParam();
  TempDir dir;
  std::filesystem::path jpeg = MakeJPEG(dir, c.name, c.width, c.height, c.cjpeg, c.filter);
  TJPEGFileDecompressor decompressor(nullptr);
  decompressor.SetGrayScaleOutput(c.grayOutput);
  decompressor.SetDCTMethod(c.dct);
  decompressor.SetDoFancyUpSampling(c.fancy);
  auto stream = StreamOf(jpeg);
  std::unique_ptr<TBitmap> ours = decompressor.DecompressStream(*stream);
  // A stream fresh from the tools is whole, so even one warning means it was misread.
  EXPECT_EQ(decompressor.Warnings(), 0);
  EXPECT_TRUE(SameAsDjpeg(*ours, *DjpegBitmap(dir, jpeg, c.djpeg)));
}

INSTANTIATE_TEST_SUITE_P(Streams, ReferenceDecode, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One component serves every stream, whatever came before.
TEST(ReferenceDecode, OneComponentDecodesEveryKindInTurn) {
  TempDir dir;
  TJPEGFileDecompressor decompressor(nullptr);
  // Progressive, grayscale, arithmetic and baseline in turn, so the pixel format changes from
  // colour to gray and back. These rows need no djpeg options, which is why the component's
  // settings stay untouched and DjpegBitmap gets none.
  for (const ReferenceCase& c : {kCases[3], kCases[10], kCases[5], kCases[0]}) {
    std::filesystem::path jpeg = MakeJPEG(dir, c.name, c.width, c.height, c.cjpeg, c.filter);
    auto stream = StreamOf(jpeg);
    EXPECT_TRUE(SameAsDjpeg(*decompressor.DecompressStream(*stream), *DjpegBitmap(dir, jpeg))) << c.name;
  }
}

}  // namespace
