#include "img360/frame_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <jerror.h>

#include "img360/area_average.h"
#include "img360/load_error.h"
#include "img360/upright_rows.h"
#include "jpeg/datastream_end.h"
#include "platform/core/bmp_file.h"
#include "platform/core/scope_guard.h"

namespace {

// What the library makes of one side at scale eighths / 8.
int ScaledSide(int side, int eighths) { return int((std::int64_t(side) * eighths + 7) / 8); }

// Writes the headers of a BMP image into the frame and gives the place of its
// rows, which the caller fills.
std::uint8_t* FrameRows(TMemoryStream& frame, std::int64_t start, int width, int height, TPixelFormat format,
                        const std::vector<TRGBQuad>& palette) {
  const int stride = int(DIBStride(width, BitsPerPixel(format)));
  const std::vector<std::uint8_t> headers = BMPHeaders(width, height, stride, format, palette);
  frame.SetCapacity(std::max(frame.Capacity(), start + std::int64_t(headers.size()) + std::int64_t(stride) * height));
  frame.WriteBuffer(headers.data(), std::int64_t(headers.size()));
  return frame.WriteInPlace(std::int64_t(stride) * height);
}

}  // namespace

std::int64_t HeldFrameBytes(TFrameSize size, bool gray) {
  // File header, info header, the 64 gray levels; rows padded to 4 bytes.
  const std::int64_t headers = 14 + 40 + (gray ? 64 * 4 : 0);
  return headers + DIBStride(size.Width, gray ? 8 : 24) * std::int64_t(size.Height);
}

int SmallestDCTScaleEighths(int width, int height, TFrameSize fitted) {
  // A small image's scaled side rounds up to its whole side: the natural
  // size takes the whole transform, or its pixels would change.
  if (fitted.Width >= width && fitted.Height >= height) return 8;
  for (int eighths = 1; eighths < 8; ++eighths)
    if (ScaledSide(width, eighths) >= fitted.Width && ScaledSide(height, eighths) >= fitted.Height) return eighths;
  return 8;
}

int DCTScaleEighths(int width, int height, TFrameSize fitted, TFitDetail detail) {
  constexpr double kSharpFloor = 1.4;  // 1.41 would take a camera frame fitted to 1080 rows past its 4/8 scale
  const TFrameSize floor = detail == TFitDetail::Sharp ? TFrameSize{int(std::ceil(fitted.Width * kSharpFloor)),
                                                                    int(std::ceil(fitted.Height * kSharpFloor))}
                                                       : fitted;
  const int smallest = SmallestDCTScaleEighths(width, height, floor);
  int cheapest = smallest;
  double least = 0;
  for (int eighths = smallest; eighths <= 8; ++eighths) {
    const bool averaged = ScaledSide(width, eighths) != fitted.Width || ScaledSide(height, eighths) != fitted.Height;
    const double cost =
        kDCTScaleCost[std::size_t(eighths)] + (averaged ? kAverageCost * eighths * eighths / 64.0 : 0.0);
    if (eighths == smallest || cost < least) {
      cheapest = eighths;
      least = cost;
    }
  }
  return cheapest;
}

TFrameDecoder::TFrameDecoder(TComponent* owner) : TJPEGFileDecompressor(owner) {
  // The colour profile's chunks are kept by the library for
  // jpeg_read_icc_profile; they are bounded by the datastream, which is in
  // memory whole.
  LibraryCall([&] { jpeg_save_markers(&Info(), JPEG_APP0 + 2, 0xFFFF); });
}

void TFrameDecoder::SetColourTarget(std::shared_ptr<const TColourTarget> target) {
  FColourTarget = target ? std::move(target) : TColourTarget::SRGB();
}

void TFrameDecoder::ChooseColourConversion() {
  FColour = nullptr;
  jpeg_decompress_struct& info = Info();
  if (GrayScaleOutput() || info.out_color_space == JCS_GRAYSCALE) return;
  JOCTET* bytes = nullptr;
  unsigned int length = 0;
  // The library refuses chunks numbered out of turn or counted wrong; such a
  // profile is no profile.
  boolean found = FALSE;
  FReadingProfile = true;
  auto loud = OnScopeExit([this] { FReadingProfile = false; });
  LibraryCall([&] { found = jpeg_read_icc_profile(&info, &bytes, &length); });
  const std::unique_ptr<JOCTET, decltype(&std::free)> profile(bytes, &std::free);
  if (!found || !profile) return;
  const TColourInput input = info.out_color_space != JCS_CMYK ? TColourInput::BGR
                             : info.saw_Adobe_marker          ? TColourInput::InvertedCMYK
                                                              : TColourInput::CMYK;
  FColour = FColourTarget->From({profile.get(), length}, input);
}

void TFrameDecoder::EmitMessage(int level) {
  if (!FReadingProfile) TJPEGFileDecompressor::EmitMessage(level);
}

void TFrameDecoder::ConvertColourRow(std::uint8_t* bgr, int width) {
  if (FColour) FColour->Convert(bgr, bgr, width);
}

bool TFrameDecoder::ConvertCMYKRow(const std::uint8_t* cmyk, std::uint8_t* bgr, int width) {
  if (!FColour) return false;
  FColour->Convert(cmyk, bgr, width);
  return true;
}

void TFrameDecoder::SetFitBox(int width, int height, TFitDetail detail) {
  FBoxWidth = width;
  FBoxHeight = height;
  FDetail = detail;
}

void TFrameDecoder::ReadHeader() {
  TJPEGFileDecompressor::ReadHeader();
  jpeg_decompress_struct& info = Info();
  FOrientation = FReadingBytes ? ExifOrientation(FBytes) : TOrientation::Upright;
  const TFrameSize upright = UprightSize({int(info.image_width), int(info.image_height)}, FOrientation);
  FTarget = FittedSize(upright.Width, upright.Height, FBoxWidth, FBoxHeight);
  const int width = int(info.image_width), height = int(info.image_height);
  const int eighths = DCTScaleEighths(width, height, StoredTarget(), FDetail);
  if (eighths != 8) ScaleOutput(eighths);
  // A larger scale is cheaper only while its decode may take the memory it
  // needs; past that, the smallest scale is what the frame can have.
  const int smallest = SmallestDCTScaleEighths(width, height, StoredTarget());
  if (eighths != smallest && DecodeBytes() > Limits().DecodeBytes) ScaleOutput(smallest);
}

TFrameSize TFrameDecoder::StoredTarget() const { return UprightSize(FTarget, FOrientation); }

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

void TFrameDecoder::ErrorExit() {
  const jpeg_error_mgr& error = *ErrorManager();
  if (Aborting() || error.msg_code == JERR_OUT_OF_MEMORY) return TJPEGFileDecompressor::ErrorExit();
  const std::string message = FormatMessage();
  if (error.msg_code == JERR_NO_SOI) {
    TLoadFacts facts(TLoadFailureKind::NotJPEG);
    char first[16] = {};
    std::snprintf(first, sizeof first, "0x%02x 0x%02x", error.msg_parm.i[0] & 0xFF, error.msg_parm.i[1] & 0xFF);
    facts.Detail = first;
    throw ELoadFailureAs<Exception>(message, std::move(facts));
  }
  TLoadFacts facts(TLoadFailureKind::Damaged);
  facts.Detail = message;
  throw ELoadFailureAs<Exception>(message, std::move(facts));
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

std::optional<std::string> TFrameDecoder::ColourProfile(std::span<const std::uint8_t> datastream) {
  BeginBytes(datastream);
  auto end = OnScopeExit([this] { EndBytes(); });
  ChooseColourConversion();
  if (!FColour) return std::nullopt;
  return FColour->Description();
}

TFrameShape TFrameDecoder::ReadShape(std::span<const std::uint8_t> datastream) {
  BeginBytes(datastream);
  auto end = OnScopeExit([this] { EndBytes(); });
  jpeg_decompress_struct& info = Info();
  // The header read stays until the next one, which drops it first.
  const bool gray = GrayScaleOutput() || info.out_color_space == JCS_GRAYSCALE;
  const TFrameSize natural = UprightSize({int(info.image_width), int(info.image_height)}, FOrientation);
  return {natural, FTarget, gray, DecodeBytes() - std::int64_t(FBytes.size()),
          MostDatastreamBytes(int(info.image_width), int(info.image_height), info.num_components)};
}

std::int64_t TFrameDecoder::DecodeBytes() {
  const jpeg_decompress_struct& info = Info();
  const bool gray = GrayScaleOutput() || info.out_color_space == JCS_GRAYSCALE;
  // A fitted frame is averaged from the scaled rows into an image of its
  // own; a turned one is turned from its rows into the frame.
  const TFrameSize stored = StoredTarget();
  const bool averaged = stored.Width != int(info.output_width) || stored.Height != int(info.output_height);
  const bool turned = FOrientation != TOrientation::Upright;
  return TJPEGFileDecompressor::DecodeBytes() + std::int64_t(FBytes.size()) +
         (averaged ? HeldFrameBytes(FTarget, gray) : 0) + (turned ? HeldFrameBytes(FTarget, gray) : 0);
}

void TFrameDecoder::DecodeFrame(std::span<const std::uint8_t> datastream, TMemoryStream& frame) {
  BeginBytes(datastream);
  auto end = OnScopeExit([this] { EndBytes(); });
  DecodeHeaderRead(frame);
}

void TFrameDecoder::DecodeHeaderRead(TMemoryStream& frame) {
  const TFrameSize stored = StoredTarget();
  const jpeg_decompress_struct& info = Info();
  const std::int64_t start = frame.Position();
  auto cutBack = OnScopeFailure([&] { frame.SetSize(start); });
  const bool scaledToFit = stored.Width == int(info.output_width) && stored.Height == int(info.output_height);
  ChooseColourConversion();
  // Upright natural frames, and scaled ones that come out at the fitted
  // size: the rows go straight into the frame's BMP image, behind its headers.
  if (scaledToFit && FOrientation == TOrientation::Upright) {
    DecompressToRows([&](int width, int height, TPixelFormat format, const std::vector<TRGBQuad>& palette) {
      return FrameRows(frame, start, width, height, format, palette);
    });
    return;
  }
  DecompressToBitmap(FDecoded);
  const TBitmap* rows = &FDecoded;
  const int bytesPerPixel = FDecoded.PixelFormat() == TPixelFormat::pf8bit ? 1 : 3;
  // An upright frame is averaged straight into its BMP image: no copy of
  // its pixels, no second image of its size.
  if (FOrientation == TOrientation::Upright) {
    std::uint8_t* bits =
        FrameRows(frame, start, stored.Width, stored.Height, FDecoded.PixelFormat(), FDecoded.Palette());
    AreaAverage(FDecoded.Bits(), FDecoded.Width(), FDecoded.Height(), FDecoded.Stride(), bits, stored.Width,
                stored.Height, int(DIBStride(stored.Width, 8 * bytesPerPixel)), bytesPerPixel);
    return;
  }
  if (!scaledToFit) {
    FFitted.NewImageForWriting(stored.Width, stored.Height, FDecoded.PixelFormat(), FDecoded.Palette());
    AreaAverage(FDecoded.Bits(), FDecoded.Width(), FDecoded.Height(), FDecoded.Stride(), FFitted.Bits(), stored.Width,
                stored.Height, FFitted.Stride(), bytesPerPixel);
    rows = &FFitted;
  }
  const TFrameSize upright = FTarget;
  std::uint8_t* bits = FrameRows(frame, start, upright.Width, upright.Height, rows->PixelFormat(), rows->Palette());
  TurnUpright({rows->Bits(), {rows->Width(), rows->Height()}, rows->Stride()}, FOrientation, bytesPerPixel, bits,
              DIBStride(upright.Width, 8 * bytesPerPixel));
}
