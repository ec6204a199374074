// Real JPEG files, clean, damaged and unsupported: we reach djpeg's verdict
// on each (the same warnings shown, the same fatal message) and, where it
// decodes, the same pixels.
#include <gtest/gtest.h>

#include <sstream>

#include "jpeg/jpeg_decompressor.h"
#include "platform/core/exceptions.h"
#include "tests/jpeg/jpeg_fixtures.h"

namespace {

// Each name is looked up under jpeg/ in the test data and decoded twice: by djpeg as a child
// process, with its printed messages captured, and by a decompressor in this process, with its
// warnings collected and an exception kept as text. djpeg's exit status then picks the comparison.
// Status 1 compares messages alone, the last printed line being the fatal one; any other status
// compares the warnings and then the pixels.
const char* const kFiles[] = {
    "afl_not_kitty.jpg",
    "crash_dc-predictor-overflow.jpg",
    "crash_derive-huffman-codes-overflow.jpg",
    "crash_max_size.jpg",
    "crash_missing-sof.jpg",
    "crash_missing-sos.jpg",
    "crash_multiple-0xff-before-eoi.jpg",
    "crash_null_height.jpg",
    "crash_subtract-with-overflow.jpg",
    "jd_extraneous-data.jpg",
    "jd_mjpeg.jpg",
    "jd_non-interleaved-mcu.jpg",
    "jd_partial_progressive.jpg",
    "jd_progressive-missing-dc.jpg",
    "jd_restarts.jpg",
    "jd_rgb.jpg",
    "jd_ycck.jpg",
    "js_12bit_ycbcr.jpg",
    "js_arith_restarts.jpg",
    "js_cmyk_noninterleaved.jpg",
    "js_comments.jpg",
    "js_dnl.jpg",
    "js_jpegls.jpg",
    "js_lossless16.jpg",
    "js_prog_arith.jpg",
    "js_prog_spectral_reverse.jpg",
    "js_ycbcr_2x2_2x1_1x2.jpg",
    "ljt_monkey12.jpg",
    "ljt_test_optimize_12b.jpg",
    "ljt_testimgari.jpg",
    "ljt_testimgcrop.jpg",
    "ljt_testimggray.jpg",
    "ljt_testimgint.jpg",
    "ljt_testimgl_lossless.jpg",
    "ljt_testimgp.jpg",
    "ljt_testorig.jpg",
    "ljt_testorig12.jpg",
    "moz_jpg-cmyk-1.jpg",
    "moz_jpg-cmyk-2.jpg",
    "moz_jpg-size-17x17.jpg",
    "moz_jpg-size-1x1.jpg",
    "moz_jpg-srgb-icc.jpg",
};

// A final newline adds no empty line and an empty text gives an empty list, so a silent djpeg run
// compares equal to no warnings shown.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class RealFiles : public ::testing::TestWithParam<const char*> {};

TEST_P(RealFiles, ReachDjpegsVerdict) {
  TempDir dir;
  std::filesystem::path file = TestData(std::string("jpeg/") + GetParam());
  std::string djpegOutput;
  // djpeg prints its messages on standard error, which 2>&1 brings into the captured text;
  // -outfile keeps the picture itself out of it.
  int djpegStatus = RunCommand(
      "djpeg -bmp -outfile " + ShellQuote((dir / "ref.bmp").string()) + " " + ShellQuote(file.string()) + " 2>&1",
      &djpegOutput);
  std::vector<std::string> djpegLines = Lines(djpegOutput);

  TJPEGFileDecompressor decompressor(nullptr);
  std::vector<std::string> shown;
  decompressor.OnWarning = [&](const std::string& text) { shown.push_back(text); };
  auto stream = StreamOf(file);
  std::unique_ptr<TBitmap> ours;
  std::string failure;
  try {
    ours = decompressor.DecompressStream(*stream);
  } catch (const Exception& e) {
    failure = e.Message();
  }

  if (djpegStatus == 1) {
    ASSERT_FALSE(djpegLines.empty());
    // The fatal message is taken off the end first, so that the lines left are just the warnings
    // that came before it, compared in order.
    EXPECT_EQ(failure, djpegLines.back());
    djpegLines.pop_back();
    EXPECT_EQ(shown, djpegLines);
  } else {
    // An assertion that ends the test here, because after a failure `ours` is null and is
    // dereferenced below.
    ASSERT_EQ(failure, "") << djpegOutput;
    EXPECT_EQ(shown, djpegLines);
    // djpeg exits with 2 when it decoded the file but had warnings, and with 0 when it had none.
    EXPECT_EQ(decompressor.Warnings() > 0, djpegStatus == 2);
    EXPECT_TRUE(SameAsDjpeg(*ours, *DjpegBitmap(dir, file)));
  }
}

INSTANTIATE_TEST_SUITE_P(Files, RealFiles, ::testing::ValuesIn(kFiles), [](const auto& info) {
  std::string name = info.param;
  // Test names may hold only letters, digits and underscores and must be unique:
  // "jd_non-interleaved-mcu.jpg" becomes "jd_non_interleaved_mcu". Files that differ only in
  // punctuation or after the first dot would clash.
  name = name.substr(0, name.find('.'));
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

// djpeg refuses an empty file itself; the library's own word for it is ours.
TEST(RealFiles, EmptyFileIsPrematureEndOfInput) {
  TJPEGFileDecompressor decompressor(nullptr);
  auto stream = StreamOf(TestData("jpeg/crash_empty.jpg"));
  try {
    decompressor.DecompressStream(*stream);
    FAIL() << "decoded an empty file";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Premature end of input file");
  }
}

}  // namespace
