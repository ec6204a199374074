// Frames that carry a colour profile are shown converted from it: the pixels
// are djpeg's decode converted by Little CMS's own transicc, within the
// rounding of the two. A frame without one, and one whose profile is damaged,
// is decoded as stored, byte for byte, without a warning.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "img360/colour_rows.h"
#include "img360/region_decoder.h"
#include "platform/core/bitmap.h"
#include "platform/core/streams.h"
#include "tests/support/colour_profiles.h"
#include "tests/support/jpeg_maker.h"
#include "tests/support/pnm_image.h"
#include "tests/support/test_files.h"

namespace {

constexpr int kWidth = 48, kHeight = 32;

// The frame as the store's decoder holds it, and the warnings it gave.
struct TDecoded {
  std::unique_ptr<TBitmap> Frame = std::make_unique<TBitmap>();
  TBytes Bytes;
  std::vector<std::string> Warnings;
};

TDecoded Decode(const TBytes& jpeg, std::shared_ptr<const TColourTarget> target = nullptr) {
  TFrameDecoder decoder(nullptr);
  decoder.SetColourTarget(std::move(target));
  TDecoded decoded;
  decoder.OnWarning = [&](const std::string& text) { decoded.Warnings.push_back(text); };
  TMemoryStream frame;
  decoder.DecodeFrame(jpeg, frame);
  decoded.Bytes.assign(frame.Memory(), frame.Memory() + frame.Size());
  frame.SetPosition(0);
  decoded.Frame->LoadFromStream(frame);
  return decoded;
}

// djpeg's pixels of the datastream through transicc from the embedded
// profile to the target's ("*sRGB" or a file), perceptual as the viewer.
TPNMImage Reference(const TempDir& dir, const TBytes& jpeg, const TBytes& embedded, const std::string& target) {
  WriteFileBytes(dir / "frame.jpg", jpeg);
  WriteFileBytes(dir / "embedded.icc", embedded);
  if (RunCommand("djpeg -ppm -outfile " + ShellQuote((dir / "frame.ppm").string()) + " " +
                 ShellQuote((dir / "frame.jpg").string())) != 0)
    throw std::runtime_error("djpeg failed");
  TPNMImage image = ReadPNM(dir / "frame.ppm");
  {
    std::ofstream values(dir / "values.txt");
    for (std::size_t i = 0; i < image.Samples.size(); i += 3)
      values << int(image.Samples[i]) << ' ' << int(image.Samples[i + 1]) << ' ' << int(image.Samples[i + 2]) << '\n';
  }
  std::string converted;
  if (RunCommand("transicc -n -t0 -i " + ShellQuote((dir / "embedded.icc").string()) + " -o " + ShellQuote(target) +
                     " < " + ShellQuote((dir / "values.txt").string()) + " 2>/dev/null",
                 &converted) != 0)
    throw std::runtime_error("transicc failed");
  std::istringstream numbers(converted);
  for (std::uint8_t& sample : image.Samples) {
    double value = 0;
    if (!(numbers >> value)) throw std::runtime_error("transicc gave too few values");
    sample = std::uint8_t(std::lround(std::clamp(value, 0.0, 255.0)));
  }
  return image;
}

// The largest difference of a sample between the bitmap (blue-green-red)
// and the reference, over the part of it the bitmap shows from (left, top).
int LargestDifference(const TBitmap& bitmap, const TPNMImage& reference, int left = 0, int top = 0) {
  int largest = 0;
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      const int rgb[3] = {reference.Red(left + x, top + y), reference.Green(left + x, top + y),
                          reference.Blue(left + x, top + y)};
      for (int c = 0; c < 3; ++c) largest = std::max(largest, std::abs(int(row[3 * x + 2 - c]) - rgb[c]));
    }
  }
  return largest;
}

struct TProfiledCase {
  const char* Name;
  TBytes (*Embedded)();
  TBytes (*Display)();  // null: sRGB
  bool Region;
};

void PrintTo(const TProfiledCase& c, std::ostream* out) { *out << c.Name; }

class ProfiledFrame : public ::testing::TestWithParam<TProfiledCase> {};

TEST_P(ProfiledFrame, IsTransiccsConversionOfDjpegsDecode) {
  const TProfiledCase& c = GetParam();
  TempDir dir;
  const TBytes embedded = c.Embedded();
  const TBytes jpeg = WithICCProfile(dir, Cjpeg(WriteTestPPM(dir, kWidth, kHeight), "-quality 95"), embedded);
  std::shared_ptr<const TColourTarget> target;
  std::string targetName = "*sRGB";
  if (c.Display) {
    const TBytes display = c.Display();
    WriteFileBytes(dir / "display.icc", display);
    targetName = (dir / "display.icc").string();
    target = std::make_shared<const TColourTarget>(display);
  }
  const TPNMImage reference = Reference(dir, jpeg, embedded, targetName);
  if (!c.Region) {
    const TDecoded decoded = Decode(jpeg, target);
    EXPECT_TRUE(decoded.Warnings.empty());
    EXPECT_LE(LargestDifference(*decoded.Frame, reference), 2);
    return;
  }
  TRegionDecoder decoder(nullptr);
  decoder.SetColourTarget(target);
  TBitmap region;
  const TRegionDecoder::TRegion got = decoder.DecodeRegion(jpeg, 8, {10, 6, 20, 17}, region);
  ASSERT_EQ(got, (TRegionDecoder::TRegion{10, 6, 20, 17}));
  EXPECT_LE(LargestDifference(region, reference, 10, 6), 2);
}

const TProfiledCase kProfiledCases[] = {
    {"AdobeRGBToSRGB", AdobeRGBProfile, nullptr, false},
    {"SwappedToSRGB", SwappedRGBProfile, nullptr, false},
    {"SwappedToAdobeDisplay", SwappedRGBProfile, AdobeRGBProfile, false},
    {"RegionSwappedToSRGB", SwappedRGBProfile, nullptr, true},
};

INSTANTIATE_TEST_SUITE_P(Profiles, ProfiledFrame, ::testing::ValuesIn(kProfiledCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A YCCK frame of Adobe's (inverted) with the press profile it was made for:
// Little CMS's jpgicc converts it to sRGB at the highest quality without
// subsampling, and djpeg decodes that.
TEST(CMYKFrame, IsJpgiccsConversionThroughItsProfile) {
  TempDir dir;
  const TBytes jpeg = ReadFileBytes(TestData("jpeg/jd_ycck.jpg"));
  WriteFileBytes(dir / "cmyk.jpg", jpeg);
  ASSERT_EQ(RunCommand("jpgicc -q100 -t0 -o '*sRGB' " + ShellQuote((dir / "cmyk.jpg").string()) + " " +
                       ShellQuote((dir / "srgb.jpg").string()) + " >/dev/null 2>&1"),
            0);
  ASSERT_EQ(RunCommand("djpeg -ppm -outfile " + ShellQuote((dir / "srgb.ppm").string()) + " " +
                       ShellQuote((dir / "srgb.jpg").string())),
            0);
  const TDecoded decoded = Decode(jpeg);
  EXPECT_TRUE(decoded.Warnings.empty());
  EXPECT_LE(LargestDifference(*decoded.Frame, ReadPNM(dir / "srgb.ppm")), 2);
}

TEST(UnprofiledFrame, IsTheStoredBytesWhateverTheDisplay) {
  TempDir dir;
  const TBytes jpeg = Cjpeg(WriteTestPPM(dir, kWidth, kHeight));
  const TDecoded plain = Decode(jpeg);
  const TDecoded onAdobe = Decode(jpeg, std::make_shared<const TColourTarget>(AdobeRGBProfile()));
  EXPECT_EQ(onAdobe.Bytes, plain.Bytes);
  // And both are djpeg's pixels.
  WriteFileBytes(dir / "frame.jpg", jpeg);
  ASSERT_EQ(RunCommand("djpeg -ppm -outfile " + ShellQuote((dir / "frame.ppm").string()) + " " +
                       ShellQuote((dir / "frame.jpg").string())),
            0);
  EXPECT_EQ(LargestDifference(*onAdobe.Frame, ReadPNM(dir / "frame.ppm")), 0);
}

// APP2 segments of ICC chunks inserted after the start of image: each chunk
// its sequence number, the count it claims, and its bytes.
struct TChunk {
  int Number;
  int Count;
  TBytes Data;
};

TBytes WithChunks(const TBytes& jpeg, const std::vector<TChunk>& chunks) {
  TBytes out(jpeg.begin(), jpeg.begin() + 2);
  for (const TChunk& chunk : chunks) {
    const std::size_t length = 2 + 12 + 2 + chunk.Data.size();
    const char signature[] = "ICC_PROFILE";
    out.insert(out.end(), {0xFF, 0xE2, std::uint8_t(length >> 8), std::uint8_t(length)});
    out.insert(out.end(), signature, signature + 12);
    out.push_back(std::uint8_t(chunk.Number));
    out.push_back(std::uint8_t(chunk.Count));
    out.insert(out.end(), chunk.Data.begin(), chunk.Data.end());
  }
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

TBytes Part(const TBytes& bytes, std::size_t from, std::size_t to) {
  return {bytes.begin() + from, bytes.begin() + to};
}

struct TDamagedCase {
  const char* Name;
  std::vector<TChunk> (*Chunks)(const TBytes& profile);
};

void PrintTo(const TDamagedCase& c, std::ostream* out) { *out << c.Name; }

class DamagedProfile : public ::testing::TestWithParam<TDamagedCase> {};

TEST_P(DamagedProfile, IsIgnoredAndTheFrameShownAsStored) {
  TempDir dir;
  const TBytes jpeg = Cjpeg(WriteTestPPM(dir, kWidth, kHeight));
  const TBytes damaged = WithChunks(jpeg, GetParam().Chunks(SwappedRGBProfile()));
  const TDecoded decoded = Decode(damaged);
  EXPECT_TRUE(decoded.Warnings.empty());
  EXPECT_EQ(decoded.Bytes, Decode(jpeg).Bytes);
}

const TDamagedCase kDamagedCases[] = {
    {"CutShort",
     [](const TBytes& p) {
       return std::vector<TChunk>{{1, 1, Part(p, 0, p.size() / 2)}};
     }},
    {"HeaderOnly",
     [](const TBytes& p) {
       return std::vector<TChunk>{{1, 1, Part(p, 0, 128)}};
     }},
    {"ChunkNumberedTwice",
     [](const TBytes& p) {
       return std::vector<TChunk>{{1, 2, Part(p, 0, 200)}, {1, 2, Part(p, 200, p.size())}};
     }},
    {"ChunkMissing",
     [](const TBytes& p) {
       return std::vector<TChunk>{{1, 3, Part(p, 0, 200)}, {2, 3, Part(p, 200, p.size())}};
     }},
    {"NumberedZero",
     [](const TBytes& p) {
       return std::vector<TChunk>{{0, 1, p}};
     }},
    {"NotAProfile",
     [](const TBytes&) {
       return std::vector<TChunk>{{1, 1, TBytes(600, 'x')}};
     }},
    {"GrayProfileOnAColourFrame",
     [](const TBytes&) {
       // A profile Little CMS reads well but cannot apply to three components.
       TBytes gray = AdobeRGBProfile();
       const char space[] = "GRAY";
       std::copy(space, space + 4, gray.begin() + 16);
       return std::vector<TChunk>{{1, 1, gray}};
     }},
};

INSTANTIATE_TEST_SUITE_P(Chunks, DamagedProfile, ::testing::ValuesIn(kDamagedCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
