// The decompressors: a JPEG datastream from a stream into a bitmap.
//
// The bitmap is a DIB of one of two layouts: 24-bit blue-green-red, or 8-bit
// grayscale whose indices (the gray sample shifted right by 2) go through the
// 64-entry GrayPalette. Rows are bottom-up and padded with zeros to 4 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "jpeg/jpeg_base.h"
#include "platform/core/bitmap.h"
#include "platform/core/graphics.h"
#include "platform/core/input_limits.h"
#include "platform/core/streams.h"

class TJPEGDecompressor;

using TJPEGCommentEvent = std::function<void(TJPEGBase* sender, const char* comment)>;
// A handler that reads the whole segment itself (its two length bytes and its
// data, with GetByte) sets done; otherwise the segment is skipped.
using TJPEGMarkerEvent = std::function<void(TJPEGBase* sender, int Marker, bool& done)>;

// Gray level i of the grayscale layout: 255 * sin(i * pi / 126), rounded.
extern const std::array<std::uint8_t, 64> GrayPalette;

class TJPEGDecompressor : public TJPEGBase {
 public:
  explicit TJPEGDecompressor(TComponent* owner);
  ~TJPEGDecompressor() override;

  // The next byte of the datastream, for marker handlers.
  std::uint8_t GetByte();

  // Reads the datastream's header and hands the settings to the library.
  virtual void ReadHeader();
  // Decodes the image whose header has been read into a new bitmap.
  std::unique_ptr<TBitmap> DecompressToBitmap();
  // The same into the target, which keeps its pixel storage when only it
  // holds storage of the decoded size and layout (see
  // TBitmap::NewImageForWriting). On failure the target's pixels are
  // unspecified.
  void DecompressToBitmap(TBitmap& target);
  // Where decoded rows go, asked for once the output's size is known: room
  // for height rows of DIBStride(width, bits of the format) bytes, bottom row
  // first, in the layout above, given by its first byte.
  using TRowPlace =
      std::function<std::uint8_t*(int width, int height, TPixelFormat format, const std::vector<TRGBQuad>& palette)>;
  // Decodes the image whose header has been read into the rows `place`
  // gives. The image is checked against the decoder's limits before `place`
  // is asked: more pixels declared than a frame may have, or more bytes than
  // one decode may take, fail with "Out of memory" before anything is
  // allocated; more scans than a frame may have fail with "Progressive JPEG
  // image has more than N scans" when the scan after the last allowed one is
  // reached. On failure the rows are unspecified.
  void DecompressToRows(const TRowPlace& place);
  // A rectangle of the output, in output pixels (after scaling).
  struct TRegion {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    friend bool operator==(const TRegion&, const TRegion&) = default;
  };
  // Decodes only a region of the image whose header has been read, clipped
  // to the output, into the rows `place` gives for its size: the rows above
  // it are skipped (entropy-decoded only), the columns beside it never leave
  // the library but for the block columns at its edges (4x2 and 2x4 sampling
  // below 8/8, which the library crops wrongly, decode whole rows), and the
  // rows below it are never decoded. Returns the region decoded; an empty one
  // decodes nothing. Its pixels are those of the whole image's decode.
  TRegion DecompressRegionToRows(TRegion region, const TRowPlace& place);

  // What the decoder refuses (kInputLimits unless set).
  const TInputLimits& Limits() const { return FLimits; }
  void SetLimits(const TInputLimits& limits) { FLimits = limits; }
  // Once a header is read: every byte its decode will need at once (the
  // decoded rows, the library's whole-image coefficient buffers, a row of
  // conversion), for the checks above and for planning.
  virtual std::int64_t DecodeBytes();

  J_DCT_METHOD DCTMethod() const { return FDCTMethod; }
  void SetDCTMethod(J_DCT_METHOD value) { FDCTMethod = value; }
  bool DoFancyUpSampling() const { return FDoFancyUpSampling; }
  void SetDoFancyUpSampling(bool value) { FDoFancyUpSampling = value; }
  bool DoBlockSmoothing() const { return FDoBlockSmoothing; }
  void SetDoBlockSmoothing(bool value) { FDoBlockSmoothing = value; }
  bool GrayScaleOutput() const { return FGrayScaleOutput; }
  void SetGrayScaleOutput(bool value) { FGrayScaleOutput = value; }
  // Handed to the library; the decoder never quantises colours, so these
  // three change no decoded image.
  bool TwoPassQuantize() const { return FTwoPassQuantize; }
  void SetTwoPassQuantize(bool value) { FTwoPassQuantize = value; }
  J_DITHER_MODE DitherMode() const { return FDitherMode; }
  void SetDitherMode(J_DITHER_MODE value) { FDitherMode = value; }
  int ColoursIn8bitMode() const { return FColoursIn8bitMode; }
  void SetColoursIn8bitMode(int value) { FColoursIn8bitMode = value; }

  TJPEGCommentEvent OnJPEGComment;
  TJPEGMarkerEvent OnJPEGMarker;

 protected:
  // The source operations, on whatever the subclass reads from.
  virtual void InitSource() = 0;
  virtual bool FillInputBuffer() = 0;
  virtual void SkipInputData(long count) = 0;
  virtual bool ResyncToRestart(int desired);
  virtual void TermSource() = 0;
  // Fires OnJPEGComment; true.
  virtual bool DoComment(const char* comment);
  // Refuses a scan past the limit, then fires OnProgressReport.
  void ProgressMonitor() override;
  // Each decoded row's colours, for a subclass that converts them: a
  // blue-green-red row in place, and a four-component row into one (false:
  // the plain conversion of inverted CMYK). Gray rows are never passed.
  virtual void ConvertColourRow(std::uint8_t* /*bgr*/, int /*width*/) {}
  virtual bool ConvertCMYKRow(const std::uint8_t* /*cmyk*/, std::uint8_t* /*bgr*/, int /*width*/) { return false; }

  jpeg_decompress_struct& Info() { return FDecompressInfo; }
  jpeg_source_mgr& Source() { return FSource; }

 private:
  void DecompressToDIB(const TRowPlace& place);
  TRegion DecompressRegionToDIB(TRegion region, const TRowPlace& place);
  // The output layout the library is set to: gray, CMYK converted by row, or
  // blue-green-red.
  struct TOutputLayout {
    bool Gray = false;
    bool CMYK = false;
  };
  TOutputLayout OutputLayout() const;
  // Sets the library's output to the layout, and returns it.
  TOutputLayout ChooseOutputLayout();
  bool ProcessComment();
  bool ProcessMarker();

  static TJPEGDecompressor* From(j_decompress_ptr info) {
    return static_cast<TJPEGDecompressor*>(FromInfo(reinterpret_cast<j_common_ptr>(info)));
  }
  static void InitSourceRoute(j_decompress_ptr info);
  static boolean FillInputBufferRoute(j_decompress_ptr info);
  static void SkipInputDataRoute(j_decompress_ptr info, long count);
  static boolean ResyncToRestartRoute(j_decompress_ptr info, int desired);
  static void TermSourceRoute(j_decompress_ptr info);
  static boolean ProcessCommentRoute(j_decompress_ptr info);
  static boolean ProcessMarkerRoute(j_decompress_ptr info);

  TInputLimits FLimits = kInputLimits;
  J_DCT_METHOD FDCTMethod = JDCT_ISLOW;
  bool FDoFancyUpSampling = true;
  bool FDoBlockSmoothing = true;
  bool FGrayScaleOutput = false;
  bool FTwoPassQuantize = true;
  J_DITHER_MODE FDitherMode = JDITHER_FS;
  int FColoursIn8bitMode = 64;
  jpeg_decompress_struct FDecompressInfo{};
  jpeg_source_mgr FSource{};
};

class TJPEGStreamDecompressor : public TJPEGDecompressor {
 public:
  explicit TJPEGStreamDecompressor(TComponent* owner);
  ~TJPEGStreamDecompressor() override;

  // Refused with "Cannot change buffer size while buffer is in use" while
  // the buffer holds unread bytes, which it does after a decode until the
  // next one starts (the block read ahead is not given back). A size below 1
  // raises ERangeError.
  void SetBufferSize(int size);
  int BufferSize() const { return FBufferSize; }

  // The stream is read from its position in blocks of BufferSize bytes and
  // left at the end of the last block read.
  void BeginRead(TStream& stream);
  void EndRead();
  std::unique_ptr<TBitmap> DecompressStream(TStream& stream);
  // Decodes into the picture's bitmap; a failure leaves the picture as it
  // was. A nil picture raises "The Image Property is empty!" before the
  // stream is touched.
  void DecompressToPicture(TPicture* picture, TStream& stream);

  bool DefaultDecompressor() const { return FDefaultDecompressor; }
  void SetDefaultDecompressor(bool value) { FDefaultDecompressor = value; }

 protected:
  void InitSource() override;
  bool FillInputBuffer() override;
  void SkipInputData(long count) override;
  void TermSource() override;

 private:
  TStream* FStream = nullptr;
  // What a picture held before its last decode, kept while it has the size of
  // that decode: the next one of the same size decodes into it, sparing a
  // fresh block (the pixels are reused only while nothing else shares them).
  std::unique_ptr<TBitmap> FSpare;
  std::vector<std::uint8_t> FBuffer;
  int FBufferSize = 0;
  bool FDefaultDecompressor = false;
};

class TJPEGFileDecompressor : public TJPEGStreamDecompressor {
 public:
  using TJPEGStreamDecompressor::TJPEGStreamDecompressor;
};

// The decompressor TJPEGBitmap uses instead of a temporary one, when set. A
// stream decompressor becomes it only when its DefaultDecompressor flag is set
// as it is constructed, which never happens; its destructor clears it.
extern TJPEGStreamDecompressor* DefaultDecompressorInstance;
