#include "jpeg/jpeg_compressor.h"

#include "platform/core/exceptions.h"
#include "platform/core/scope_guard.h"

TJPEGStreamCompressor* DefaultCompressorInstance = nullptr;

namespace {

// A comment marker's data may hold at most this many bytes.
constexpr std::size_t kMaxMarkerData = 65533;

// Indexed pixels through the colour table to blue-green-red.
void ExpandRow(const TDIB& dib, const std::uint8_t* row, JSAMPLE* out) {
  auto put = [&](unsigned index) {
    const TRGBQuad& c = dib.ColorTable[index];
    *out++ = c.Blue;
    *out++ = c.Green;
    *out++ = c.Red;
  };
  if (dib.BitsPerPixel == 8) {
    for (int x = 0; x < dib.Width; ++x) put(row[x]);
  } else {
    // An odd width expands one pixel more than the library reads.
    for (int i = 0; i < (dib.Width + 1) / 2; ++i) {
      put(row[i] >> 4);
      put(row[i] & 0x0F);
    }
  }
}

// The rows and the colour table must hold what the header declares before
// any of them is read.
void CheckDIBSizes(const TDIB& dib) {
  if (dib.Width < 0 || dib.Height < 0) throw EInvalidGraphic("Invalid bitmap size");
  const std::int64_t stride = DIBStride(dib.Width, dib.BitsPerPixel);
  if (stride > 0 && std::int64_t(dib.Bits.size()) / stride < dib.Height)
    throw EInvalidGraphic("The DIB holds fewer pixel bytes than its header declares");
  if (dib.BitsPerPixel <= 8 && dib.ColorTable.size() < (std::size_t(1) << dib.BitsPerPixel))
    throw EInvalidGraphic("The DIB's colour table is shorter than its bit depth needs");
}

}  // namespace

// ---- TJPEGCompressor -------------------------------------------------------------

TJPEGCompressor::TJPEGCompressor(TComponent* owner) : TJPEGBase(owner) {
  FCompressInfo.err = ErrorManager();
  FCompressInfo.client_data = static_cast<TJPEGBase*>(this);
  // A constructor that fails runs no destructor of its own.
  auto destroyOnFailure = OnScopeFailure([this] { DestroyJPEGObject(); });
  CreateJPEGObject(reinterpret_cast<j_common_ptr>(&FCompressInfo), [&] { jpeg_create_compress(&FCompressInfo); });
  // DIB rows are blue-green-red; the library reads them in that order.
  FCompressInfo.input_components = 3;
  FCompressInfo.in_color_space = JCS_EXT_BGR;
  LibraryCall([&] { jpeg_set_defaults(&FCompressInfo); });
  for (int i = 0; i < 2; ++i) {
    FStandardHuffman[i] = *FCompressInfo.dc_huff_tbl_ptrs[i];
    FStandardHuffman[2 + i] = *FCompressInfo.ac_huff_tbl_ptrs[i];
  }
  FDestination.init_destination = InitDestinationRoute;
  FDestination.empty_output_buffer = EmptyOutputBufferRoute;
  FDestination.term_destination = TermDestinationRoute;
  FCompressInfo.dest = &FDestination;
  SetQuality(75);
}

TJPEGCompressor::~TJPEGCompressor() { DestroyJPEGObject(); }

void TJPEGCompressor::SetQuality(int value) {
  FQuality = value;
  LibraryCall([&] { jpeg_set_quality(&FCompressInfo, value, TRUE); });
}

void TJPEGCompressor::SetJPEGColorSpace(J_COLOR_SPACE space) {
  // The library turns its JFIF flag on with every colour space; the
  // WriteJFIFHeader setting stands.
  boolean jfif = FCompressInfo.write_JFIF_header;
  LibraryCall([&] { jpeg_set_colorspace(&FCompressInfo, space); });
  FCompressInfo.write_JFIF_header = jfif;
}

void TJPEGCompressor::WriteMarker(int marker, const void* data, std::size_t length) {
  auto bytes = static_cast<const JOCTET*>(data);
  LibraryCall([&] { jpeg_write_marker(&FCompressInfo, marker, bytes, unsigned(length)); });
}

// Optimised coding (asked for, or implied by progressive output) leaves its
// tables in the compression object; later sequential images would be coded
// with tables made for another image.
void TJPEGCompressor::RestoreStandardHuffmanTables() {
  for (int i = 0; i < 2; ++i) {
    *FCompressInfo.dc_huff_tbl_ptrs[i] = FStandardHuffman[i];
    *FCompressInfo.ac_huff_tbl_ptrs[i] = FStandardHuffman[2 + i];
  }
}

void TJPEGCompressor::CompressDIB(const TDIB& dib) {
  const std::size_t stride = std::size_t(DIBStride(dib.Width, dib.BitsPerPixel));
  std::vector<JSAMPLE> expanded;
  Compress(
      dib.Width, dib.Height,
      [&] {
        if (dib.BitsPerPixel != 4 && dib.BitsPerPixel != 8 && dib.BitsPerPixel != 24)
          throw Exception("Unable to compress at " + std::to_string(dib.BitsPerPixel) + " bit resolution");
        CheckDIBSizes(dib);
        if (dib.BitsPerPixel != 24) expanded.resize(std::size_t(dib.Width + 4) * 3);
      },
      [&](int y) {
        // The last row in memory is the image's top row.
        auto row = const_cast<std::uint8_t*>(dib.Bits.data()) + stride * (std::size_t(dib.Height) - 1 - std::size_t(y));
        if (expanded.empty()) return static_cast<const std::uint8_t*>(row);
        ExpandRow(dib, row, expanded.data());
        return static_cast<const std::uint8_t*>(expanded.data());
      });
}

void TJPEGCompressor::CompressPixelRows(int width, int height, const TRowSource& rows) {
  Compress(
      width, height,
      [&] {
        if (width < 0 || height < 0) throw EInvalidGraphic("Invalid bitmap size");
      },
      rows);
}

void TJPEGCompressor::Compress(int width, int height, const std::function<void()>& check, const TRowSource& rows) {
  ResettingOnFailure([&] {
    ClearStopRequest();
    RestoreStandardHuffmanTables();
    FCompressInfo.image_width = JDIMENSION(width);
    FCompressInfo.image_height = JDIMENSION(height);
    SetJPEGColorSpace(FGrayscaleOutput ? JCS_GRAYSCALE : JCS_YCbCr);
    check();
    if (FProgressiveJPEG) {
      LibraryCall([&] { jpeg_simple_progression(&FCompressInfo); });
    } else {
      // Sequential again after a progressive compression.
      FCompressInfo.scan_info = nullptr;
      FCompressInfo.num_scans = 0;
    }
    if (!FWriteAllTables) LibraryCall([&] { jpeg_suppress_tables(&FCompressInfo, TRUE); });
    // A progressive compression turns the library's optimised coding on for
    // good; the OptimizeCoding setting is put back afterwards.
    auto keepOptimize =
        OnScopeExit([this, kept = FCompressInfo.optimize_coding] { FCompressInfo.optimize_coding = kept; });
    LibraryCall([&] { jpeg_start_compress(&FCompressInfo, FWriteAllTables); });
    if (!FComment.empty() && FComment.size() <= kMaxMarkerData) WriteMarker(JPEG_COM, FComment);
    if (OnWriteMarkers) OnWriteMarkers(this);
    WriteRows(rows);
    FinalProgressReport();
    LibraryCall([&] { jpeg_finish_compress(&FCompressInfo); });
  });
}

void TJPEGCompressor::WriteRows(const TRowSource& rows) {
  while (FCompressInfo.next_scanline < FCompressInfo.image_height) {
    // The library only reads the rows it is given.
    JSAMPROW source = const_cast<JSAMPLE*>(rows(int(FCompressInfo.next_scanline)));
    LibraryCall([&] { jpeg_write_scanlines(&FCompressInfo, &source, 1); });
    CheckStopRequest();
  }
}

void TJPEGCompressor::InitDestinationRoute(j_compress_ptr info) {
  TJPEGCompressor* self = From(info);
  self->Callback([self] { self->InitDestination(); });
}

boolean TJPEGCompressor::EmptyOutputBufferRoute(j_compress_ptr info) {
  TJPEGCompressor* self = From(info);
  self->Callback([self] { self->EmptyOutputBuffer(); });
  return TRUE;
}

void TJPEGCompressor::TermDestinationRoute(j_compress_ptr info) {
  TJPEGCompressor* self = From(info);
  self->Callback([self] { self->TermDestination(); });
}

// ---- TJPEGStreamCompressor ----------------------------------------------------------

TJPEGStreamCompressor::TJPEGStreamCompressor(TComponent* owner) : TJPEGCompressor(owner) {
  SetBufferSize(4096);
  if (FDefaultCompressor && !DefaultCompressorInstance) DefaultCompressorInstance = this;
}

TJPEGStreamCompressor::~TJPEGStreamCompressor() {
  if (DefaultCompressorInstance == this) DefaultCompressorInstance = nullptr;
}

void TJPEGStreamCompressor::SetBufferSize(int size) {
  if (!FBuffer.empty() && Destination().free_in_buffer != std::size_t(FBufferSize))
    throw Exception("Cannot change buffer size while buffer is in use");
  FBuffer = NewTransferBuffer(size);
  FBufferSize = size;
  InitDestination();
}

void TJPEGStreamCompressor::CompressBitmap(const TBitmap& bitmap) { CompressDIB(ReadBitmapDIB(bitmap)); }

void TJPEGStreamCompressor::CompressBitmapToStream(const TBitmap& bitmap, TStream& stream) {
  FStream = &stream;
  auto forget = OnScopeExit([this] { FStream = nullptr; });
  CompressBitmap(bitmap);
}

void TJPEGStreamCompressor::CompressPixelRowsToStream(int width, int height, const TRowSource& rows, TStream& stream) {
  FStream = &stream;
  auto forget = OnScopeExit([this] { FStream = nullptr; });
  CompressPixelRows(width, height, rows);
}

void TJPEGStreamCompressor::InitDestination() {
  Destination().next_output_byte = FBuffer.data();
  Destination().free_in_buffer = std::size_t(FBufferSize);
}

void TJPEGStreamCompressor::EmptyOutputBuffer() { Flush(std::size_t(FBufferSize)); }

void TJPEGStreamCompressor::TermDestination() { Flush(std::size_t(FBufferSize) - Destination().free_in_buffer); }

// Bytes a stream does not take would be lost: that is a failure.
void TJPEGStreamCompressor::Flush(std::size_t count) {
  if (!FStream) throw EWriteError();
  std::int64_t written = FStream->Write(FBuffer.data(), std::int64_t(count));
  InitDestination();
  if (written != std::int64_t(count)) throw EWriteError();
}

void EncodeJPEG(const TBitmap& bitmap, int quality, TStream& target) {
  // Through 24 bits, so that an indexed image goes out in its palette's colours.
  TBitmap rows;
  rows.Assign(bitmap);
  rows.SetPixelFormat(TPixelFormat::pf24bit);
  TJPEGStreamCompressor compressor(nullptr);
  compressor.SetQuality(quality);
  compressor.CompressBitmapToStream(rows, target);
}
