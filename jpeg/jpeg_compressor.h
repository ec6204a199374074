// The compressors: a bitmap's pixels, fetched as a DIB of 4, 8 or 24 bits
// (deeper ones read as 24), compressed into a JPEG datastream on a stream.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "jpeg/jpeg_base.h"
#include "platform/core/bitmap.h"
#include "platform/core/gdi.h"
#include "platform/core/streams.h"

class TJPEGCompressor : public TJPEGBase {
 public:
  explicit TJPEGCompressor(TComponent* owner);
  ~TJPEGCompressor() override;

  // Rebuilds the library's quantisation tables at once (below 1 counts as 1,
  // above 100 as 100); reads back the value set.
  int Quality() const { return FQuality; }
  void SetQuality(int value);
  void SetJPEGColorSpace(J_COLOR_SPACE space);

  // Compresses a DIB: "Unable to compress at %d bit resolution" for depths
  // other than 4, 8 and 24, and EInvalidGraphic for a negative size or for
  // rows or a colour table (2^bits entries) shorter than the header
  // declares, before anything is written.
  void CompressDIB(const TDIB& dib);

  // Row y (0 the top) of a picture of 24-bit blue-green-red pixels, read
  // before the next row is asked for.
  using TRowSource = std::function<const std::uint8_t*(int y)>;
  // Compresses a width x height picture whose rows are asked for one at a
  // time, top first, so that a picture made as it is written is never held
  // whole. What the source raises passes on, the datastream left unfinished.
  void CompressPixelRows(int width, int height, const TRowSource& rows);

  // Writes a marker segment at the current point of the datastream: for
  // OnWriteMarkers handlers (data of at most 65533 bytes).
  void WriteMarker(int marker, const void* data, std::size_t length);
  void WriteMarker(int marker, const std::string& data) { WriteMarker(marker, data.data(), data.size()); }

  bool GrayscaleOutput() const { return FGrayscaleOutput; }
  void SetGrayscaleOutput(bool value) { FGrayscaleOutput = value; }
  // Written as a comment marker after the JFIF marker when not empty; one
  // longer than 65533 bytes is left out.
  const std::string& Comment() const { return FComment; }
  void SetComment(std::string value) { FComment = std::move(value); }
  // True: the library's standard progressive script; false: sequential.
  bool ProgressiveJPEG() const { return FProgressiveJPEG; }
  void SetProgressiveJPEG(bool value) { FProgressiveJPEG = value; }
  bool WriteAllTables() const { return FWriteAllTables; }
  void SetWriteAllTables(bool value) { FWriteAllTables = value; }

  // Parameters of the library's compression object, read and written directly.
  double InputGamma() const { return FCompressInfo.input_gamma; }
  void SetInputGamma(double value) { FCompressInfo.input_gamma = value; }
  J_DCT_METHOD DCTMethod() const { return FCompressInfo.dct_method; }
  void SetDCTMethod(J_DCT_METHOD value) { FCompressInfo.dct_method = value; }
  bool OptimizeCoding() const { return FCompressInfo.optimize_coding; }
  void SetOptimizeCoding(bool value) { FCompressInfo.optimize_coding = value; }
  unsigned RestartInterval() const { return FCompressInfo.restart_interval; }
  void SetRestartInterval(unsigned value) { FCompressInfo.restart_interval = value; }
  int RestartInRows() const { return FCompressInfo.restart_in_rows; }
  void SetRestartInRows(int value) { FCompressInfo.restart_in_rows = value; }
  int SmoothingFactor() const { return FCompressInfo.smoothing_factor; }
  void SetSmoothingFactor(int value) { FCompressInfo.smoothing_factor = value; }
  // Honoured: false writes no JFIF marker.
  bool WriteJFIFHeader() const { return FCompressInfo.write_JFIF_header; }
  void SetWriteJFIFHeader(bool value) { FCompressInfo.write_JFIF_header = value; }
  std::uint8_t DensityUnit() const { return FCompressInfo.density_unit; }
  void SetDensityUnit(std::uint8_t value) { FCompressInfo.density_unit = value; }
  std::uint16_t X_Density() const { return FCompressInfo.X_density; }
  void SetX_Density(std::uint16_t value) { FCompressInfo.X_density = value; }
  std::uint16_t Y_Density() const { return FCompressInfo.Y_density; }
  void SetY_Density(std::uint16_t value) { FCompressInfo.Y_density = value; }

  // Fired after the start of the datastream, the JFIF marker and the comment:
  // the place for WriteMarker.
  TNotifyEvent OnWriteMarkers;

 protected:
  // The destination operations, on whatever the subclass writes to.
  virtual void InitDestination() = 0;
  virtual void EmptyOutputBuffer() = 0;
  virtual void TermDestination() = 0;

  jpeg_destination_mgr& Destination() { return FDestination; }

 private:
  // The compression of a width x height picture: `check` refuses what cannot
  // be compressed before anything is written; `rows` gives its rows.
  void Compress(int width, int height, const std::function<void()>& check, const TRowSource& rows);
  void WriteRows(const TRowSource& rows);
  void RestoreStandardHuffmanTables();

  static TJPEGCompressor* From(j_compress_ptr info) {
    return static_cast<TJPEGCompressor*>(FromInfo(reinterpret_cast<j_common_ptr>(info)));
  }
  static void InitDestinationRoute(j_compress_ptr info);
  static boolean EmptyOutputBufferRoute(j_compress_ptr info);
  static void TermDestinationRoute(j_compress_ptr info);

  std::string FComment;
  bool FProgressiveJPEG = false;
  bool FWriteAllTables = true;
  int FQuality = 75;
  bool FGrayscaleOutput = false;
  jpeg_compress_struct FCompressInfo{};
  jpeg_destination_mgr FDestination{};
  // The library's standard Huffman tables (DC and AC, 0 and 1), which an
  // optimised compression overwrites in the compression object.
  JHUFF_TBL FStandardHuffman[4]{};
};

class TJPEGStreamCompressor : public TJPEGCompressor {
 public:
  explicit TJPEGStreamCompressor(TComponent* owner);
  ~TJPEGStreamCompressor() override;

  // Refused with "Cannot change buffer size while buffer is in use" while
  // the buffer holds bytes not yet written (after a compression that failed
  // once started, until the next one starts). A size below 1 raises
  // ERangeError.
  void SetBufferSize(int size);
  int BufferSize() const { return FBufferSize; }

  // The bitmap's pixels as a DIB, compressed.
  void CompressBitmap(const TBitmap& bitmap);
  // Writes at the stream's position, in blocks of BufferSize bytes; a stream
  // that takes fewer bytes than given fails with "Stream write error".
  void CompressBitmapToStream(const TBitmap& bitmap, TStream& stream);
  // CompressPixelRows, written at the stream's position as above.
  void CompressPixelRowsToStream(int width, int height, const TRowSource& rows, TStream& stream);

  bool DefaultCompressor() const { return FDefaultCompressor; }
  void SetDefaultCompressor(bool value) { FDefaultCompressor = value; }

 protected:
  void InitDestination() override;
  void EmptyOutputBuffer() override;
  void TermDestination() override;

 private:
  void Flush(std::size_t count);

  TStream* FStream = nullptr;
  std::vector<std::uint8_t> FBuffer;
  int FBufferSize = 0;
  bool FDefaultCompressor = false;
};

class TJPEGFileCompressor : public TJPEGStreamCompressor {
 public:
  using TJPEGStreamCompressor::TJPEGStreamCompressor;
};

// The compressor TJPEGBitmap uses instead of a temporary one, when set; under
// the same rule as DefaultDecompressorInstance, it stays nil.
extern TJPEGStreamCompressor* DefaultCompressorInstance;

// The bitmap as a baseline colour JPEG datastream at the quality, written at
// the stream's position.
void EncodeJPEG(const TBitmap& bitmap, int quality, TStream& target);
