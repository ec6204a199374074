// A frame's datastream read only as far as the library reads it. Real JPEG
// files, clean, damaged and unsupported, decode from the bytes read exactly
// as from the whole file, and whatever follows the end of a datastream in its
// file is left unread; a frame that goes on without an end past what its
// image can hold is refused before that much is read.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "img360/frame_decoder.h"
#include "img360/frame_source.h"
#include "jpeg/datastream_end.h"
#include "platform/core/exceptions.h"
#include "tests/support/bytes.h"
#include "tests/support/jpeg_maker.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> RealJPEGFiles() {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(TestData("jpeg")))
    if (entry.path().extension() == ".jpg") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// What the store's decoder makes of a datastream: the frame, the warnings,
// or the failure.
struct TDecoded {
  TBytes Frame;
  std::vector<std::string> Warnings;
  std::string Failure;
  bool operator==(const TDecoded&) const = default;
};

TDecoded Decode(std::span<const std::uint8_t> datastream) {
  TDecoded decoded;
  TFrameDecoder decoder(nullptr);
  decoder.OnWarning = [&](const std::string& warning) { decoded.Warnings.push_back(warning); };
  TMemoryStream frame;
  try {
    decoder.DecodeFrame(datastream, frame);
    decoded.Frame.assign(frame.Memory(), frame.Memory() + frame.Size());
  } catch (const Exception& e) {
    decoded.Failure = e.Message();
  }
  return decoded;
}

class RealFileDatastream : public ::testing::TestWithParam<std::string> {};

TEST_P(RealFileDatastream, DecodesFromTheBytesReadAsFromTheWholeFile) {
  TempDir dir;
  const TBytes bytes = ReadFileBytes(TestData("jpeg/" + GetParam()));
  const fs::path alone = dir / "alone.jpg", followed = dir / "followed.jpg";
  WriteFileBytes(alone, bytes);
  WriteFileBytes(followed, Concat(Concat(bytes, CjpegFrame(16, 16)), TBytes(70000, 0)));
  TFileListSource source({alone.string(), followed.string()});
  ASSERT_EQ(source.Locate(2), nullptr);

  std::vector<std::uint8_t> buffer;
  EXPECT_EQ(Decode(source.ReadDatastream(0, buffer)), Decode(bytes));
  // Where the library stops inside the file, nothing after it is read.
  TDatastreamEnd end;
  if (end.Take(bytes)) {
    const std::span<const std::uint8_t> read = source.ReadDatastream(1, buffer);
    EXPECT_EQ(TBytes(read.begin(), read.end()), TBytes(bytes.begin(), bytes.begin() + end.End()));
  }
}

INSTANTIATE_TEST_SUITE_P(RealFiles, RealFileDatastream, ::testing::ValuesIn(RealJPEGFiles()), [](const auto& info) {
  std::string name = fs::path(info.param).stem().string();
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
  return name;
});

// A frame file of the datastream without its end, going on for `length`
// bytes of a hole after it.
fs::path WithoutAnEnd(const TempDir& dir, const std::string& name, std::int64_t length) {
  const TBytes& jpeg = CjpegFrame(64, 48);
  const fs::path path = dir / name;
  WriteFileBytes(path, TBytes(jpeg.begin(), jpeg.end() - 2));
  if (::truncate(path.c_str(), off_t(length)) != 0) throw std::runtime_error("truncate failed");
  return path;
}

TEST(FrameDatastream, OneThatGoesOnWithoutAnEndIsReadUpToWhatItsImageCanHoldThenRefused) {
  TempDir dir;
  TDatastreamEnd header;
  header.Take(CjpegFrame(64, 48));
  const std::int64_t most = header.Most();
  TFileListSource source(
      {WithoutAnEnd(dir, "just.jpg", most).string(), WithoutAnEnd(dir, "beyond.jpg", most + 1).string()});
  ASSERT_EQ(source.Locate(2), nullptr);
  std::vector<std::uint8_t> buffer;
  EXPECT_EQ(std::int64_t(source.ReadDatastream(0, buffer).size()), most);
  std::vector<std::uint8_t> refused;
  try {
    source.ReadDatastream(1, refused);
    ADD_FAILURE() << "read";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "no end-of-image marker within the bytes a 64x48 image can take");
  }
  EXPECT_LE(std::int64_t(refused.size()), most);
}

}  // namespace
