#include "jpeg/jpeg_decompressor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include <jerror.h>

#include "platform/core/exceptions.h"
#include "platform/core/out_of_memory.h"
#include "platform/core/scope_guard.h"

const std::array<std::uint8_t, 64> GrayPalette = [] {
  std::array<std::uint8_t, 64> levels{};
  for (int i = 0; i < 64; ++i)
    levels[std::size_t(i)] = std::uint8_t(std::lround(255.0 * std::sin(i * std::numbers::pi / 126)));
  return levels;
}();

TJPEGStreamDecompressor* DefaultDecompressorInstance = nullptr;

namespace {

// What the source supplies once the stream has nothing left: an end of image.
const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

std::vector<TRGBQuad> GrayColourTable() {
  std::vector<TRGBQuad> table;
  for (std::uint8_t level : GrayPalette) table.push_back({level, level, level, 0});
  return table;
}

// The library's whole-image buffers: progressive and multi-scan images keep
// every coefficient of every component until the last scan.
std::int64_t CoefficientBytes(const jpeg_decompress_struct& info) {
  if (!info.progressive_mode && info.comps_in_scan >= info.num_components && !info.buffered_image) return 0;
  std::int64_t bytes = 0;
  for (int i = 0; i < info.num_components; ++i) {
    const jpeg_component_info& c = info.comp_info[i];
    std::int64_t across = (std::int64_t(c.width_in_blocks) + c.h_samp_factor - 1) / c.h_samp_factor * c.h_samp_factor;
    std::int64_t down = (std::int64_t(c.height_in_blocks) + c.v_samp_factor - 1) / c.v_samp_factor * c.v_samp_factor;
    bytes += across * down * std::int64_t(sizeof(JBLOCK));
  }
  return bytes;
}

// Inverted (Adobe) CMYK to blue-green-red, as libjpeg-turbo's own tools do.
void CMYKToBGR(const JSAMPLE* cmyk, std::uint8_t* bgr, JDIMENSION width) {
  auto times = [](unsigned a, unsigned k) { return std::uint8_t((2 * a * k + 255) / 510); };
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
    bgr[0] = times(cmyk[2], cmyk[3]);
    bgr[1] = times(cmyk[1], cmyk[3]);
    bgr[2] = times(cmyk[0], cmyk[3]);
  }
}

// The output columns the library is asked to decode for the region's
// columns [left, right) of a started decompression; it moves the left edge
// down to a block column itself.
struct TCropColumns {
  JDIMENSION Left = 0;
  JDIMENSION Width = 0;
};
TCropColumns CropColumns(const jpeg_decompress_struct& info, int left, int right) {
  const int outWidth = int(info.output_width);
  // The library sizes a cropped component's rows by the output's DCT scale:
  // a component it upsamples from rows of another scale (4x2 and 2x4
  // sampling below 8/8) would come out cut short, so the rows are decoded
  // whole.
  for (int i = 0; i < info.num_components; ++i) {
    const jpeg_component_info& c = info.comp_info[i];
    const int scaled = c.DCT_scaled_size, least = info.min_DCT_scaled_size;
    const bool upsampled = c.h_samp_factor * scaled != info.max_h_samp_factor * least ||
                           c.v_samp_factor * scaled != info.max_v_samp_factor * least;
    if (upsampled && scaled != least) return {0, JDIMENSION(outWidth)};
  }
  // Upsampling at a crop's edge lacks the colour beyond it, so a column more
  // on each side is decoded and only the region kept; and a crop of fewer
  // than two samples of a component makes the library upsample it more
  // plainly than the whole row, so it takes at least two of each. A
  // progressive frame whose coefficients are not all sent is smoothed with
  // the DC values of two blocks on each side, which the library takes from
  // the crop's first block at its left edge: two MCU columns more there.
  const int fewest = 2 * info.max_h_samp_factor;
  const int margin =
      info.progressive_mode && info.do_block_smoothing ? 2 * info.max_h_samp_factor * info.min_DCT_scaled_size : 1;
  int from = std::max(0, left - margin);
  int to = std::min(outWidth, std::max(right + margin, from + fewest));
  from = std::max(0, std::min(from, to - fewest));
  return {JDIMENSION(from), JDIMENSION(to - from)};
}

}  // namespace

// ---- TJPEGDecompressor ----------------------------------------------------------

TJPEGDecompressor::TJPEGDecompressor(TComponent* owner) : TJPEGBase(owner) {
  FDecompressInfo.err = ErrorManager();
  FDecompressInfo.client_data = static_cast<TJPEGBase*>(this);
  // A constructor that fails runs no destructor of its own.
  auto destroyOnFailure = OnScopeFailure([this] { DestroyJPEGObject(); });
  CreateJPEGObject(reinterpret_cast<j_common_ptr>(&FDecompressInfo), [&] { jpeg_create_decompress(&FDecompressInfo); });
  FSource.init_source = InitSourceRoute;
  FSource.fill_input_buffer = FillInputBufferRoute;
  FSource.skip_input_data = SkipInputDataRoute;
  FSource.resync_to_restart = ResyncToRestartRoute;
  FSource.term_source = TermSourceRoute;
  FDecompressInfo.src = &FSource;
  // APP0 (JFIF) and APP14 (Adobe) keep the library's own processors.
  LibraryCall([&] {
    jpeg_set_marker_processor(&FDecompressInfo, JPEG_COM, ProcessCommentRoute);
    for (int marker = JPEG_APP0 + 1; marker <= JPEG_APP0 + 13; ++marker)
      jpeg_set_marker_processor(&FDecompressInfo, marker, ProcessMarkerRoute);
    jpeg_set_marker_processor(&FDecompressInfo, JPEG_APP0 + 15, ProcessMarkerRoute);
  });
}

TJPEGDecompressor::~TJPEGDecompressor() { DestroyJPEGObject(); }

std::uint8_t TJPEGDecompressor::GetByte() {
  if (FSource.bytes_in_buffer == 0) FillInputBuffer();
  --FSource.bytes_in_buffer;
  return *FSource.next_input_byte++;
}

bool TJPEGDecompressor::ResyncToRestart(int desired) {
  bool resynced = false;
  LibraryCall([&] { resynced = jpeg_resync_to_restart(&FDecompressInfo, desired); });
  return resynced;
}

bool TJPEGDecompressor::DoComment(const char* comment) {
  if (OnJPEGComment) OnJPEGComment(this, comment);
  return true;
}

void TJPEGDecompressor::ReadHeader() {
  ResettingOnFailure([&] {
    // A header read earlier but never decoded is dropped first.
    ResetJPEGObject();
    ClearStopRequest();
    LibraryCall([&] { jpeg_read_header(&FDecompressInfo, TRUE); });
    FDecompressInfo.do_fancy_upsampling = FDoFancyUpSampling;
    FDecompressInfo.dct_method = FDCTMethod;
    FDecompressInfo.do_block_smoothing = FDoBlockSmoothing;
    FDecompressInfo.two_pass_quantize = FTwoPassQuantize;
    FDecompressInfo.dither_mode = FDitherMode;
    LibraryCall([&] { jpeg_calc_output_dimensions(&FDecompressInfo); });
  });
}

std::unique_ptr<TBitmap> TJPEGDecompressor::DecompressToBitmap() {
  auto bitmap = std::make_unique<TBitmap>();
  DecompressToBitmap(*bitmap);
  return bitmap;
}

void TJPEGDecompressor::DecompressToBitmap(TBitmap& target) {
  DecompressToRows([&](int width, int height, TPixelFormat format, const std::vector<TRGBQuad>& palette) {
    target.NewImageForWriting(width, height, format, palette);
    return target.Bits();
  });
}

void TJPEGDecompressor::DecompressToRows(const TRowPlace& place) {
  ResettingOnFailure([&] { DecompressToDIB(place); });
}

TJPEGDecompressor::TOutputLayout TJPEGDecompressor::OutputLayout() const {
  const jpeg_decompress_struct& info = FDecompressInfo;
  TOutputLayout layout;
  layout.Gray = FGrayScaleOutput || info.out_color_space == JCS_GRAYSCALE;
  // Four-component images come out as CMYK (the library turns YCCK into it)
  // and are converted row by row.
  layout.CMYK = !layout.Gray && info.out_color_space == JCS_CMYK;
  return layout;
}

TJPEGDecompressor::TOutputLayout TJPEGDecompressor::ChooseOutputLayout() {
  const TOutputLayout layout = OutputLayout();
  FDecompressInfo.out_color_space = layout.Gray ? JCS_GRAYSCALE : layout.CMYK ? JCS_CMYK : JCS_EXT_BGR;
  return layout;
}

void TJPEGDecompressor::DecompressToDIB(const TRowPlace& place) {
  jpeg_decompress_struct& info = FDecompressInfo;
  const TOutputLayout layout = ChooseOutputLayout();
  const bool gray = layout.Gray, cmyk = layout.CMYK;

  const int width = int(info.output_width), height = int(info.output_height);
  const int bytesPerPixel = gray ? 1 : 3;
  const std::int64_t stride = DIBStride(width, 8 * bytesPerPixel);
  const std::size_t used = std::size_t(width) * std::size_t(bytesPerPixel);
  const std::size_t padding = std::size_t(stride) - used;
  // Rows are decoded straight into their place; every byte is written, so
  // they are not cleared first.
  std::uint8_t* bits = nullptr;
  const std::int64_t declared = std::int64_t(info.image_width) * std::int64_t(info.image_height);
  if (declared > FLimits.FramePixels) throw EOutOfMemory();
  auto cmykRow = AllocateOrFail(DecodeBytes(), FLimits.DecodeBytes, [&] {
    bits = place(width, height, gray ? TPixelFormat::pf8bit : TPixelFormat::pf24bit,
                 gray ? GrayColourTable() : std::vector<TRGBQuad>{});
    return std::vector<JSAMPLE>(cmyk ? std::size_t(width) * 4 : 0);
  });

  LibraryCall([&] { jpeg_start_decompress(&info); });
  // Progressive images are read whole while starting, with progress reports.
  CheckStopRequest();
  while (info.output_scanline < info.output_height) {
    // Bottom-up: the image's top row is the last in memory.
    std::uint8_t* row = bits + std::size_t(stride) * (std::size_t(height) - 1 - info.output_scanline);
    JSAMPROW target = cmyk ? cmykRow.data() : row;
    LibraryCall([&] { jpeg_read_scanlines(&info, &target, 1); });
    if (cmyk && !ConvertCMYKRow(cmykRow.data(), row, width)) CMYKToBGR(cmykRow.data(), row, info.output_width);
    if (!cmyk && !gray) ConvertColourRow(row, width);
    if (gray)
      for (std::size_t i = 0; i < used; ++i) row[i] >>= 2;
    if (padding) std::memset(row + used, 0, padding);
    CheckStopRequest();
  }
  FinalProgressReport();
  LibraryCall([&] { jpeg_finish_decompress(&info); });
}

TJPEGDecompressor::TRegion TJPEGDecompressor::DecompressRegionToRows(TRegion region, const TRowPlace& place) {
  TRegion decoded;
  ResettingOnFailure([&] { decoded = DecompressRegionToDIB(region, place); });
  return decoded;
}

TJPEGDecompressor::TRegion TJPEGDecompressor::DecompressRegionToDIB(TRegion region, const TRowPlace& place) {
  jpeg_decompress_struct& info = FDecompressInfo;
  const TOutputLayout layout = ChooseOutputLayout();
  const bool gray = layout.Gray, cmyk = layout.CMYK;
  // Clipped to the output.
  const int outWidth = int(info.output_width), outHeight = int(info.output_height);
  const int left = std::clamp(region.Left, 0, outWidth), top = std::clamp(region.Top, 0, outHeight);
  const int right = std::clamp(region.Left + std::max(0, region.Width), left, outWidth);
  const int bottom = std::clamp(region.Top + std::max(0, region.Height), top, outHeight);
  if (right == left || bottom == top) {
    ResetJPEGObject();
    return {left, top, 0, 0};
  }
  // The declared size and what starting holds (a progressive image's
  // coefficients) are checked before the library takes them, as for the
  // whole image.
  const std::int64_t declared = std::int64_t(info.image_width) * std::int64_t(info.image_height);
  if (declared > FLimits.FramePixels || CoefficientBytes(info) > FLimits.DecodeBytes) throw EOutOfMemory();
  LibraryCall([&] { jpeg_start_decompress(&info); });
  CheckStopRequest();
  TCropColumns crop = CropColumns(info, left, right);
  if (crop.Width < info.output_width) LibraryCall([&] { jpeg_crop_scanline(&info, &crop.Left, &crop.Width); });
  const JDIMENSION x = crop.Left, width = crop.Width;
  const TRegion decoded{left, top, right - left, bottom - top};

  const int samples = gray ? 1 : cmyk ? 4 : 3;
  const std::int64_t stride = DIBStride(decoded.Width, gray ? 8 : 24);
  const std::size_t used = std::size_t(decoded.Width) * std::size_t(gray ? 1 : 3);
  const std::size_t padding = std::size_t(stride) - used;
  std::uint8_t* bits = nullptr;
  auto decodedRow = AllocateOrFail(stride * decoded.Height + CoefficientBytes(info), FLimits.DecodeBytes, [&] {
    bits = place(decoded.Width, decoded.Height, gray ? TPixelFormat::pf8bit : TPixelFormat::pf24bit,
                 gray ? GrayColourTable() : std::vector<TRGBQuad>{});
    return std::vector<JSAMPLE>(std::size_t(width) * std::size_t(samples));
  });
  // Skipping ends a whole row of blocks early: fancy upsampling takes each
  // row's colour from the rows around it, which a skip that ends just above
  // the region would not have decoded.
  const int rowsPerBlockRow = info.max_v_samp_factor * info.min_DCT_scaled_size;
  const int start = std::max(0, (top / rowsPerBlockRow - 1) * rowsPerBlockRow);
  if (start > 0) LibraryCall([&] { jpeg_skip_scanlines(&info, JDIMENSION(start)); });
  JSAMPROW target = decodedRow.data();
  for (int y = start; y < top; ++y) LibraryCall([&] { jpeg_read_scanlines(&info, &target, 1); });
  const JSAMPLE* kept = decodedRow.data() + std::size_t(left - int(x)) * std::size_t(samples);
  for (int y = 0; y < decoded.Height; ++y) {
    // Bottom-up: the region's top row is the last in memory.
    std::uint8_t* row = bits + std::size_t(stride) * std::size_t(decoded.Height - 1 - y);
    LibraryCall([&] { jpeg_read_scanlines(&info, &target, 1); });
    if (cmyk) {
      if (!ConvertCMYKRow(kept, row, decoded.Width)) CMYKToBGR(kept, row, JDIMENSION(decoded.Width));
    } else {
      std::memcpy(row, kept, used);
      if (gray)
        for (std::size_t i = 0; i < used; ++i) row[i] >>= 2;
      else
        ConvertColourRow(row, decoded.Width);
    }
    if (padding) std::memset(row + used, 0, padding);
    CheckStopRequest();
  }
  // The rows below are never wanted: the library stops here.
  ResetJPEGObject();
  return decoded;
}

std::int64_t TJPEGDecompressor::DecodeBytes() {
  const jpeg_decompress_struct& info = FDecompressInfo;
  const TOutputLayout layout = OutputLayout();
  const bool gray = layout.Gray, cmyk = layout.CMYK;
  const std::int64_t rows = DIBStride(int(info.output_width), gray ? 8 : 24) * std::int64_t(info.output_height);
  return rows + CoefficientBytes(info) + (cmyk ? std::int64_t(info.output_width) * 4 : 0);
}

void TJPEGDecompressor::ProgressMonitor() {
  // Each scan of a multi-scan image passes over the whole image: a short
  // datastream of many scans would cost far more than it holds.
  if (FDecompressInfo.input_scan_number > FLimits.Scans)
    throw Exception("Progressive JPEG image has more than " + std::to_string(FLimits.Scans) + " scans");
  TJPEGBase::ProgressMonitor();
}

// ---- markers ----------------------------------------------------------------------

bool TJPEGDecompressor::ProcessComment() {
  std::uint16_t high = GetByte();
  std::uint16_t length = std::uint16_t(high * 256 + GetByte() - 2);
  if (length == 0) return true;
  std::vector<char> text(std::size_t(length) + 1, '\0');
  for (std::uint16_t i = 0; i < length; ++i) text[i] = char(GetByte());
  return DoComment(text.data());
}

bool TJPEGDecompressor::ProcessMarker() {
  bool done = false;
  if (OnJPEGMarker) OnJPEGMarker(this, FDecompressInfo.unread_marker - JPEG_APP0, done);
  if (done) return true;
  std::uint16_t high = GetByte();
  std::uint16_t length = std::uint16_t(high * 256 + GetByte() - 2);
  for (std::uint16_t i = 0; i < length; ++i) GetByte();
  return true;
}

// ---- routes from the library ------------------------------------------------------------

void TJPEGDecompressor::InitSourceRoute(j_decompress_ptr info) {
  TJPEGDecompressor* self = From(info);
  self->Callback([self] { self->InitSource(); });
}

boolean TJPEGDecompressor::FillInputBufferRoute(j_decompress_ptr info) {
  TJPEGDecompressor* self = From(info);
  bool filled = false;
  self->Callback([&] { filled = self->FillInputBuffer(); });
  return filled;
}

void TJPEGDecompressor::SkipInputDataRoute(j_decompress_ptr info, long count) {
  TJPEGDecompressor* self = From(info);
  self->Callback([self, count] { self->SkipInputData(count); });
}

boolean TJPEGDecompressor::ResyncToRestartRoute(j_decompress_ptr info, int desired) {
  TJPEGDecompressor* self = From(info);
  bool resynced = false;
  self->Callback([&] { resynced = self->ResyncToRestart(desired); });
  return resynced;
}

void TJPEGDecompressor::TermSourceRoute(j_decompress_ptr info) {
  TJPEGDecompressor* self = From(info);
  self->Callback([self] { self->TermSource(); });
}

boolean TJPEGDecompressor::ProcessCommentRoute(j_decompress_ptr info) {
  TJPEGDecompressor* self = From(info);
  bool processed = false;
  self->Callback([&] { processed = self->ProcessComment(); });
  return processed;
}

boolean TJPEGDecompressor::ProcessMarkerRoute(j_decompress_ptr info) {
  TJPEGDecompressor* self = From(info);
  bool processed = false;
  self->Callback([&] { processed = self->ProcessMarker(); });
  return processed;
}

// ---- TJPEGStreamDecompressor ------------------------------------------------------------

TJPEGStreamDecompressor::TJPEGStreamDecompressor(TComponent* owner) : TJPEGDecompressor(owner) {
  SetBufferSize(4096);
  if (FDefaultDecompressor && !DefaultDecompressorInstance) DefaultDecompressorInstance = this;
}

TJPEGStreamDecompressor::~TJPEGStreamDecompressor() {
  if (DefaultDecompressorInstance == this) DefaultDecompressorInstance = nullptr;
}

void TJPEGStreamDecompressor::SetBufferSize(int size) {
  if (!FBuffer.empty() && Source().bytes_in_buffer != 0)
    throw Exception("Cannot change buffer size while buffer is in use");
  FBuffer = NewTransferBuffer(size);
  FBufferSize = size;
}

void TJPEGStreamDecompressor::BeginRead(TStream& stream) {
  FStream = &stream;
  auto forget = OnScopeFailure([this] { FStream = nullptr; });
  ReadHeader();
}

void TJPEGStreamDecompressor::EndRead() { FStream = nullptr; }

std::unique_ptr<TBitmap> TJPEGStreamDecompressor::DecompressStream(TStream& stream) {
  BeginRead(stream);
  auto end = OnScopeExit([this] { EndRead(); });
  return DecompressToBitmap();
}

void TJPEGStreamDecompressor::DecompressToPicture(TPicture* picture, TStream& stream) {
  if (!picture) throw Exception("The Image Property is empty!");
  if (!FSpare) FSpare = std::make_unique<TBitmap>();
  {
    BeginRead(stream);
    auto end = OnScopeExit([this] { EndRead(); });
    DecompressToBitmap(*FSpare);
  }
  // The picture keeps its own bitmap, which takes the decoded pixels.
  TBitmap& target = picture->Bitmap();
  target.Exchange(*FSpare);
  if (FSpare->Width() != target.Width() || FSpare->Height() != target.Height() ||
      FSpare->PixelFormat() != target.PixelFormat())
    FSpare.reset();
}

void TJPEGStreamDecompressor::InitSource() {
  // Bytes left from an earlier datastream are dropped.
  Source().bytes_in_buffer = 0;
}

bool TJPEGStreamDecompressor::FillInputBuffer() {
  if (!FStream) throw EReadError();
  std::int64_t read = FStream->Read(FBuffer.data(), FBufferSize);
  if (read > 0) {
    Source().next_input_byte = FBuffer.data();
    Source().bytes_in_buffer = std::size_t(read);
    return true;
  }
  if (FStream->Position() == 0) {
    ErrorManager()->msg_code = JERR_INPUT_EOF;
    ErrorExit();
  }
  ErrorManager()->msg_code = JWRN_JPEG_EOF;
  EmitMessage(-1);
  Source().next_input_byte = kEndOfImage;
  Source().bytes_in_buffer = sizeof kEndOfImage;
  return true;
}

void TJPEGStreamDecompressor::SkipInputData(long count) {
  if (count <= 0) return;
  if (std::size_t(count) > Source().bytes_in_buffer) {
    // The stream may be gone while the library goes on: a decode carried on
    // after EndRead, or a handler's nested read that ended or failed.
    if (!FStream) throw EReadError();
    FStream->Seek(std::int64_t(count) - std::int64_t(Source().bytes_in_buffer), TSeekOrigin::soCurrent);
    Source().bytes_in_buffer = 0;
  } else {
    Source().next_input_byte += count;
    Source().bytes_in_buffer -= std::size_t(count);
  }
}

void TJPEGStreamDecompressor::TermSource() {}
