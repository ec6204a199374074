/*
 * Gives the JPEG tests their reference pictures and the means to compare with them. A file goes
 * through the external djpeg into a BMP, which the project's own reader loads, and SameAsDjpeg
 * then checks our decode against it byte by byte, reporting the first mismatch. The other helpers
 * turn files or bytes into rewound streams, exceptions into messages, PPM files into bitmaps and
 * datastreams into lists of marker codes. They share no state; the commands work through files in
 * the caller's temporary directory.
 */
#include "tests/jpeg/jpeg_fixtures.h"

#include "jpeg/jpeg_decompressor.h"
#include "platform/core/exceptions.h"
#include "tests/support/pnm_image.h"

void Shell(const std::string& command) {
  std::string output;
  // ASSERT_EQ returns from this function only, so the calling test runs on after a failure unless
  // it checks for one.
  ASSERT_EQ(RunCommand(command + " 2>&1", &output), 0) << command << "\n" << output;
}

std::unique_ptr<TBitmap> DjpegBitmap(const TempDir& dir, const std::filesystem::path& jpeg,
                                     const std::string& options) {
  // Named after the stem alone: a.jpg and a.jpeg in the same dir share one a.bmp.
  std::filesystem::path out = dir / (jpeg.stem().string() + ".bmp");
  // The options go in unquoted so that one string can hold several switches; the paths are quoted.
  RunCommand("djpeg -bmp " + options + " -outfile " + ShellQuote(out.string()) + " " + ShellQuote(jpeg.string()) +
             " 2>/dev/null");
  auto bitmap = std::make_unique<TBitmap>();
  TMemoryStream stream;
  stream.LoadFromFile(out.string());
  bitmap->LoadFromStream(stream);
  return bitmap;
}

std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "(nothing raised)";
}

std::unique_ptr<TMemoryStream> StreamOf(const std::filesystem::path& file) {
  auto stream = std::make_unique<TMemoryStream>();
  stream->LoadFromFile(file.string());
  return stream;
}

std::unique_ptr<TMemoryStream> StreamOf(const std::vector<std::uint8_t>& bytes) {
  auto stream = std::make_unique<TMemoryStream>();
  stream->WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
  // Writing leaves the position at the end; readers need it at the start.
  stream->SetPosition(0);
  return stream;
}

::testing::AssertionResult SameAsDjpeg(const TBitmap& ours, const TBitmap& djpeg) {
  // Must come first: the loops below take their bounds from ours and index djpeg's rows with them.
  if (ours.Width() != djpeg.Width() || ours.Height() != djpeg.Height())
    return ::testing::AssertionFailure() << "size " << ours.Width() << " x " << ours.Height() << ", djpeg's "
                                         << djpeg.Width() << " x " << djpeg.Height();
  bool gray = djpeg.PixelFormat() == TPixelFormat::pf8bit;
  if (ours.PixelFormat() != (gray ? TPixelFormat::pf8bit : TPixelFormat::pf24bit))
    return ::testing::AssertionFailure() << "pixel format " << BitsPerPixel(ours.PixelFormat()) << " bits";
  if (gray) {
    if (ours.Palette().size() != 64) return ::testing::AssertionFailure() << ours.Palette().size() << " colours";
    for (int i = 0; i < 64; ++i)
      if (ours.Palette()[std::size_t(i)] !=
          TRGBQuad{GrayPalette[std::size_t(i)], GrayPalette[std::size_t(i)], GrayPalette[std::size_t(i)], 0})
        return ::testing::AssertionFailure() << "colour " << i;
  }
  int used = ours.Width() * (gray ? 1 : 3);
  for (int y = 0; y < ours.Height(); ++y) {
    const std::uint8_t* a = ours.ScanLine(y);
    const std::uint8_t* b = djpeg.ScanLine(y);
    for (int i = 0; i < used; ++i) {
      // djpeg's byte is an index, so its level is looked up first; a gray level of 200 must be our
      // index 200 >> 2 = 50.
      int expected = gray ? djpeg.Palette()[b[i]].Red >> 2 : b[i];
      if (a[i] != expected)
        return ::testing::AssertionFailure()
               << "row " << y << " byte " << i << ": " << int(a[i]) << ", djpeg " << expected;
    }
    // For example, 17 colour pixels use 51 bytes; in a row of 52, byte 51 must be zero.
    for (int i = used; i < ours.Stride(); ++i)
      if (a[i] != 0) return ::testing::AssertionFailure() << "row " << y << " padding byte " << i;
  }
  return ::testing::AssertionSuccess();
}

std::unique_ptr<TBitmap> BitmapOfPPM(const std::filesystem::path& ppm) {
  TPNMImage image = ReadPNM(ppm);
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(TPixelFormat::pf24bit);
  bitmap->SetSize(image.Width, image.Height);
  for (int y = 0; y < image.Height; ++y) {
    std::uint8_t* row = bitmap->ScanLine(y);
    for (int x = 0; x < image.Width; ++x) {
      // Rows hold blue first, the reverse of PPM's order: pixel 2 has its blue at byte 6 and its
      // red at byte 8.
      row[3 * x] = image.Blue(x, y);
      row[3 * x + 1] = image.Green(x, y);
      row[3 * x + 2] = image.Red(x, y);
    }
  }
  return bitmap;
}

std::vector<int> MarkersUpToScan(const std::uint8_t* bytes, std::size_t size) {
  std::vector<int> markers;
  std::size_t at = 0;
  while (at + 1 < size && bytes[at] == 0xFF) {
    int marker = bytes[at + 1];
    markers.push_back(marker);
    // The start of image has no length field, so only its two bytes are skipped.
    if (marker == 0xD8) {
      at += 2;
      continue;
    }
    if (marker == 0xDA || at + 3 >= size) break;
    // The length counts itself but not the marker: with 00 10 the next marker is 2 + 16 = 18 bytes
    // on.
    at += 2 + (std::size_t(bytes[at + 2]) << 8 | bytes[at + 3]);
  }
  return markers;
}
