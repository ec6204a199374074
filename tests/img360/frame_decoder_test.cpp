// The store's decoder reads a datastream held in memory in place and writes
// rows straight into the frame's BMP image. Both must give what the plain
// stream decoder gives on real files, clean, damaged and cut short: the same
// bytes, the same warnings, the same failure.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "img360/container_file.h"
#include "img360/frame_decoder.h"
#include "img360/frame_plan.h"
#include "img360/frame_source.h"
#include "jpeg/jpeg_decompressor.h"
#include "platform/core/exceptions.h"
#include "tests/support/bytes.h"
#include "tests/support/containers.h"
#include "tests/support/jpeg_maker.h"
#include "tests/support/test_files.h"

namespace {

// What one decode came to: the frame's bytes after a prefix that must stay,
// the warnings shown and the failure's message.
struct TOutcome {
  TBytes Frame;
  std::vector<std::string> Warnings;
  std::string Failure;
  bool operator==(const TOutcome&) const = default;
};

void PrintTo(const TOutcome& outcome, std::ostream* out) {
  *out << outcome.Frame.size() << " bytes (hash "
       << std::hash<std::string>()(std::string(outcome.Frame.begin(), outcome.Frame.end())) << "), failure \""
       << outcome.Failure << "\", warnings:";
  for (const std::string& warning : outcome.Warnings) *out << " \"" << warning << "\"";
}

const TBytes kPrefix{'k', '3', '6'};

TBytes Bytes(TMemoryStream& stream) { return TBytes(stream.Memory(), stream.Memory() + stream.Size()); }

void Fill(TMemoryStream& stream, const TBytes& bytes) {
  stream.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
  stream.SetPosition(0);
}

// A decoder's outcome: `decode` writes into a frame after the prefix.
template <typename TDecoder, typename TDecode>
TOutcome Run(TDecode decode) {
  TDecoder decoder(nullptr);
  TOutcome outcome;
  decoder.OnWarning = [&](const std::string& text) { outcome.Warnings.push_back(text); };
  TMemoryStream frame;
  frame.WriteBuffer(kPrefix.data(), std::int64_t(kPrefix.size()));
  try {
    decode(decoder, frame);
  } catch (const Exception& e) {
    outcome.Failure = e.Message();
  }
  outcome.Frame = Bytes(frame);
  return outcome;
}

// The plain decoder over a stream, its bitmap written as a BMP image.
TOutcome Reference(const TBytes& datastream) {
  return Run<TJPEGFileDecompressor>([&](TJPEGFileDecompressor& decoder, TMemoryStream& frame) {
    TMemoryStream source;
    Fill(source, datastream);
    decoder.DecompressStream(source)->SaveToStream(frame);
  });
}

// The store's decoder, reading the datastream in place, at natural size.
TOutcome StoreDecode(const TBytes& datastream) {
  return Run<TFrameDecoder>([&](TFrameDecoder& decoder, TMemoryStream& frame) {
    decoder.DecodeFrame(std::span<const std::uint8_t>(datastream), frame);
  });
}

// Every real file whole, and cut short at a third and two thirds; but the
// CMYK one, whose profile the store's decoder converts it through (that is
// checked beside the colour conversion).
struct DatastreamCase {
  std::filesystem::path file;
  int thirds;  // 3: whole
};

std::vector<DatastreamCase> Datastreams() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(TestData("jpeg")))
    if (entry.path().extension() == ".jpg" && entry.path().filename() != "jd_ycck.jpg") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  files.push_back(TestData("spins/bike34/frame_001.jpg"));
  std::vector<DatastreamCase> cases;
  for (const auto& file : files)
    for (int thirds : {3, 1, 2}) cases.push_back({file, thirds});
  return cases;
}

std::string DatastreamName(const testing::TestParamInfo<DatastreamCase>& info) {
  std::string name = info.param.file.stem().string();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return info.param.thirds == 3 ? name : name + "_CutAt" + std::to_string(info.param.thirds) + "Thirds";
}

class FrameDecoderFiles : public testing::TestWithParam<DatastreamCase> {};

TEST_P(FrameDecoderFiles, InPlaceDecodesGiveThePlainDecodersFrame) {
  TBytes datastream = ReadFileBytes(GetParam().file);
  datastream.resize(datastream.size() * std::size_t(GetParam().thirds) / 3);
  EXPECT_EQ(StoreDecode(datastream), Reference(datastream));
}

INSTANTIATE_TEST_SUITE_P(Rows, FrameDecoderFiles, testing::ValuesIn(Datastreams()), DatastreamName);

// A JPEG whose header runs past the first 64 KiB: two comments of 60,000
// bytes right after the start of image.
TBytes WithLongHeader(const TBytes& jpeg) {
  TBytes bytes(jpeg.begin(), jpeg.begin() + 2);
  for (int i = 0; i < 2; ++i) {
    const int length = 60000 + 2;
    bytes.insert(bytes.end(), {0xFF, 0xFE, std::uint8_t(length >> 8), std::uint8_t(length & 0xFF)});
    bytes.insert(bytes.end(), 60000, 'c');
  }
  bytes.insert(bytes.end(), jpeg.begin() + 2, jpeg.end());
  return bytes;
}

TEST(ContainerFile, FrameShapesComeFromTheirHeadersHoweverLong) {
  TempDir dir;
  const TBytes small = CjpegFrame(48, 32);
  WriteContainerFile(dir / "c.360", {small, WithLongHeader(small), TBytes{'n', 'o'}});
  TContainerSource source((dir / "c.360").string());
  ASSERT_EQ(source.Locate(source.Count()), nullptr);
  ASSERT_EQ(source.Located(), 3u);
  TFrameShapeReader shapes(source, {24, 24});
  for (std::size_t i : {0, 1}) {
    const TFrameShape shape = shapes.Read(i);
    EXPECT_EQ(shape.Natural.Width, 48);
    EXPECT_EQ(shape.Natural.Height, 32);
    EXPECT_EQ(shape.Held.Width, 24);
    EXPECT_EQ(shape.Held.Height, 16);
  }
  EXPECT_THROW(shapes.Read(2), Exception);
}

TEST(ContainerFile, ADatastreamTheFileNoLongerHoldsIsAReadError) {
  TempDir dir;
  WriteContainerFile(dir / "c.360", {CjpegFrame(16, 16)});
  TContainerFile file((dir / "c.360").string());
  std::vector<TFrameRecord> records;
  ASSERT_EQ(file.ReadRecords(file.ReadCount(), records), nullptr);
  // Cut short after the records were read, as by another program.
  std::filesystem::resize_file(dir / "c.360", std::uintmax_t(records[0].Offset + 10));
  std::vector<std::uint8_t> buffer;
  EXPECT_THROW(file.ReadDatastream(records[0], buffer), EReadError);
}

}  // namespace
