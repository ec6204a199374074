#include "img360/frame_decoder.h"

#include <algorithm>

#include <jerror.h>

#include "img360/area_average.h"
#include "jpeg/datastream_end.h"
#include "platform/core/bmp_file.h"
#include "platform/core/scope_guard.h"

namespace {

// What the library makes of one side at scale eighths / 8.
int ScaledSide(int side, int eighths) { return int((std::int64_t(side) * eighths + 7) / 8); }

}  // namespace

std::int64_t HeldFrameBytes(TFrameSize size, bool gray) {
  // File header, info header, the 64 gray levels; rows padded to 4 bytes.
  const std::int64_t headers = 14 + 40 + (gray ? 64 * 4 : 0);
  return headers + DIBStride(size.Width, gray ? 8 : 24) * std::int64_t(size.Height);
}

int DCTScaleEighths(int width, int height, TFrameSize fitted) {
  // A small image's scaled side rounds up to its whole side: the natural
  // size takes the whole transform, or its pixels would change.
  if (fitted.Width >= width && fitted.Height >= height) return 8;
  for (int eighths = 1; eighths < 8; ++eighths)
    if (ScaledSide(width, eighths) >= fitted.Width && ScaledSide(height, eighths) >= fitted.Height) return eighths;
  return 8;
}

void TFrameDecoder::SetFitBox(int width, int height) {
  FBoxWidth = width;
  FBoxHeight = height;
}

void TFrameDecoder::ReadHeader() {
  TJPEGFileDecompressor::ReadHeader();
  jpeg_decompress_struct& info = Info();
  FTarget = FittedSize(int(info.image_width), int(info.image_height), FBoxWidth, FBoxHeight);
  int eighths = DCTScaleEighths(int(info.image_width), int(info.image_height), FTarget);
  if (eighths != 8) ScaleOutput(eighths);
}

void TFrameDecoder::ScaleOutput(int eighths) {
  jpeg_decompress_struct& info = Info();
  ResettingOnFailure([&] {
    info.scale_num = unsigned(eighths);
    info.scale_denom = 8;
    LibraryCall([&] { jpeg_calc_output_dimensions(&info); });
  });
}

void TFrameDecoder::BeginBytes(std::span<const std::uint8_t> datastream, std::span<const std::uint8_t> continuation) {
  FBytes = datastream;
  FContinuation = continuation;
  FReadingBytes = true;
  auto forget = OnScopeFailure([this] { EndBytes(); });
  ReadHeader();
}

void TFrameDecoder::EndBytes() {
  FReadingBytes = false;
  FBytes = {};
  FContinuation = {};
}

void TFrameDecoder::InitSource() {
  if (!FReadingBytes) return TJPEGFileDecompressor::InitSource();
  // The whole datastream at once: the library's fast entropy decoding needs
  // a few kilobytes ahead of it, which a small block rarely has.
  Source().next_input_byte = FBytes.data();
  Source().bytes_in_buffer = FBytes.size();
}

bool TFrameDecoder::TakeContinuation() {
  if (FContinuation.empty()) return false;
  Source().next_input_byte = FContinuation.data();
  Source().bytes_in_buffer = FContinuation.size();
  FContinuation = {};
  return true;
}

bool TFrameDecoder::FillInputBuffer() {
  if (!FReadingBytes) return TJPEGFileDecompressor::FillInputBuffer();
  if (TakeContinuation()) return true;
  // Everything has been read: what a stream that ends says.
  if (FBytes.empty()) {
    ErrorManager()->msg_code = JERR_INPUT_EOF;
    ErrorExit();
  }
  ErrorManager()->msg_code = JWRN_JPEG_EOF;
  EmitMessage(-1);
  static const JOCTET endOfImage[2] = {0xFF, JPEG_EOI};
  Source().next_input_byte = endOfImage;
  Source().bytes_in_buffer = sizeof endOfImage;
  return true;
}

void TFrameDecoder::SkipInputData(long count) {
  if (!FReadingBytes) return TJPEGFileDecompressor::SkipInputData(count);
  if (count <= 0) return;
  while (std::size_t(count) > Source().bytes_in_buffer && !FContinuation.empty()) {
    count -= long(Source().bytes_in_buffer);
    TakeContinuation();
  }
  const std::size_t skipped = std::min(std::size_t(count), Source().bytes_in_buffer);
  Source().next_input_byte += skipped;
  Source().bytes_in_buffer -= skipped;
}

TFrameShape TFrameDecoder::ReadShape(std::span<const std::uint8_t> datastream) {
  BeginBytes(datastream);
  auto end = OnScopeExit([this] { EndBytes(); });
  jpeg_decompress_struct& info = Info();
  // The header read stays until the next one, which drops it first.
  const bool gray = GrayScaleOutput() || info.out_color_space == JCS_GRAYSCALE;
  return {{int(info.image_width), int(info.image_height)},
          FTarget,
          gray,
          DecodeBytes() - std::int64_t(FBytes.size()),
          MostDatastreamBytes(int(info.image_width), int(info.image_height), info.num_components)};
}

std::int64_t TFrameDecoder::DecodeBytes() {
  const jpeg_decompress_struct& info = Info();
  const bool gray = GrayScaleOutput() || info.out_color_space == JCS_GRAYSCALE;
  // A fitted frame is averaged from the scaled rows into an image of its own.
  const bool averaged = FTarget.Width != int(info.output_width) || FTarget.Height != int(info.output_height);
  return TJPEGFileDecompressor::DecodeBytes() + std::int64_t(FBytes.size()) +
         (averaged ? HeldFrameBytes(FTarget, gray) : 0);
}

void TFrameDecoder::DecodeFrame(std::span<const std::uint8_t> datastream, TMemoryStream& frame) {
  BeginBytes(datastream);
  auto end = OnScopeExit([this] { EndBytes(); });
  DecodeHeaderRead(frame);
}

void TFrameDecoder::DecodeHeaderRead(TMemoryStream& frame) {
  const TFrameSize fitted = FTarget;
  const jpeg_decompress_struct& info = Info();
  const std::int64_t start = frame.Position();
  auto cutBack = OnScopeFailure([&] { frame.SetSize(start); });
  // Natural frames, and scaled ones that come out at the fitted size: the
  // rows go straight into the frame's BMP image, behind its headers.
  if (fitted.Width == int(info.output_width) && fitted.Height == int(info.output_height)) {
    DecompressToRows([&](int width, int height, TPixelFormat format, const std::vector<TRGBQuad>& palette) {
      const int stride = int(DIBStride(width, BitsPerPixel(format)));
      const std::vector<std::uint8_t> headers = BMPHeaders(width, height, stride, format, palette);
      frame.SetCapacity(
          std::max(frame.Capacity(), start + std::int64_t(headers.size()) + std::int64_t(stride) * height));
      frame.WriteBuffer(headers.data(), std::int64_t(headers.size()));
      return frame.WriteInPlace(std::int64_t(stride) * height);
    });
    return;
  }
  DecompressToBitmap(FDecoded);
  const TBitmap& decoded = FDecoded;
  FFitted.NewImageForWriting(fitted.Width, fitted.Height, decoded.PixelFormat(), decoded.Palette());
  AreaAverage(decoded.Bits(), decoded.Width(), decoded.Height(), decoded.Stride(), FFitted.Bits(), fitted.Width,
              fitted.Height, FFitted.Stride(), decoded.PixelFormat() == TPixelFormat::pf8bit ? 1 : 3);
  FFitted.SaveToStream(frame);
}
