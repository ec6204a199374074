// Hostile JPEG datastreams (see hostile_table.h).
#include "jpeg/jpeg_decompressor.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "tests/fuzz/hostile_table.h"
#include "tests/support/jpeg_maker.h"

namespace {

// A small datastream whose frame header now declares width x height.
TBytes Declaring(int width, int height, bool progressive) {
  // Only the declared size changes; the compressed data still belongs to a 9 x 7 image, so the
  // file stays tiny whatever it claims.
  return WithDeclaredSize(EncodeJPEG(9, 7, progressive), width, height);
}

std::string Decode(const TBytes& bytes, bool gray) {
  // Keeps the rows honest: a large result has to come from the declared size, not from a large
  // input.
  EXPECT_LT(bytes.size(), 1000u) << "a few hundred bytes";
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
  stream.SetPosition(0);
  TJPEGFileDecompressor decompressor(nullptr);
  decompressor.SetGrayScaleOutput(gray);
  decompressor.OnWarning = [](const std::string&) {};
  TPicture picture;
  try {
    decompressor.DecompressToPicture(&picture, stream);
  } catch (const Exception& e) {
    return "refused: " + e.Message();
  }
  return std::to_string(picture.Width()) + " x " + std::to_string(picture.Height());
}

// The datastream cut a few bytes into its first scan.
TBytes CutInsideScan(TBytes bytes) {
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA) {
      // The two bytes after the start-of-scan marker are a big-endian length that counts itself,
      // so i + 2 + length is where the compressed data begins, and four bytes of it are kept. A
      // length of 12 ends the datastream at i + 18.
      bytes.resize(i + 2 + (bytes[i + 2] << 8 | bytes[i + 3]) + 4);
      break;
    }
  return bytes;
}

TEST(HostileInput, JPEGDatastreams) {
  const std::string tooLarge = "refused: Out of memory";
  // The first row exceeds the library's limit on a side. At 65500 squared the sides are allowed,
  // but the pixels alone need about 4.3 GB in gray and 12.9 GB in 24 bits. The last row shows that
  // a cut scan is not refused in itself: with one declared row the picture is still delivered.
  RunHostileTable({
      {"65535 x 65535, beyond what the library takes", [] { return Decode(Declaring(65535, 65535, false), false); },
       "refused: Maximum supported image dimension is 65500 pixels"},
      {"65500 x 65500, baseline", [] { return Decode(Declaring(65500, 65500, false), false); }, tooLarge},
      {"65500 x 65500, grayscale output", [] { return Decode(Declaring(65500, 65500, false), true); }, tooLarge},
      {"65500 x 65500, progressive", [] { return Decode(Declaring(65500, 65500, true), false); }, tooLarge},
      {"65500 x 65500, cut inside the scan", [] { return Decode(CutInsideScan(Declaring(65500, 65500, true)), false); },
       tooLarge},
      {"65500 x 1, cut inside the scan: the missing rows are filled",
       [] { return Decode(CutInsideScan(Declaring(65500, 1, false)), false); }, "65500 x 1"},
  });
}

}  // namespace
