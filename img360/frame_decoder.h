// The store's decoder: one JPEG datastream into the BMP file image a frame is
// held as, at its natural size or fitted to a box. Fitted frames are decoded
// with the library's DCT scaling at the cheapest scale not below the fitted
// size, then area-averaged to it, so a frame fitted to half its size or less
// never exists at full size in memory. A frame whose Exif block says it is
// stored turned is held upright: its sizes are the upright ones, and its
// decoded rows are turned into the frame. A frame that carries a colour
// profile is converted from it to the decoder's colour target (sRGB unless
// set) as its rows are decoded. Each decoder has its own library
// object and pixel memory: one per thread decodes in parallel.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "img360/colour_rows.h"
#include "img360/dct_scale_cost.h"
#include "img360/fit_size.h"
#include "jpeg/exif_orientation.h"
#include "jpeg/jpeg_decompressor.h"
#include "platform/core/bitmap.h"

// A frame as its header describes it: its natural size, the size it is held
// at (fitted to the box, or natural), both upright, and whether it decodes to
// gray.
struct TFrameShape {
  TFrameSize Natural;
  TFrameSize Held;
  bool Gray = false;
  // Every byte its decode needs at once besides the datastream: the decoded
  // rows (the frame's own when they go straight into it), the library's
  // whole-image buffers, and a fitted frame's result.
  std::int64_t DecodeBytes = 0;
  // The most bytes of its datastream after its frame header that the
  // library can read (MostDatastreamBytes).
  std::int64_t DatastreamBytes = 0;
};

// The bytes of the BMP file image a frame of that size is held as.
std::int64_t HeldFrameBytes(TFrameSize size, bool gray);

class TFrameDecoder : public TJPEGFileDecompressor {
 public:
  explicit TFrameDecoder(TComponent* owner);

  // The profile frames are converted to; never null.
  void SetColourTarget(std::shared_ptr<const TColourTarget> target);
  const std::shared_ptr<const TColourTarget>& ColourTarget() const { return FColourTarget; }
  // The conversion of the datastream decoded last (its profile's
  // description among it); null when it was decoded as stored.
  const std::shared_ptr<const TColourTransform>& ColourConversion() const { return FColour; }

  // 0 x 0: natural size. The store checks the box.
  void SetFitBox(int width, int height, TFitDetail detail = TFitDetail::Shown);

  // Decodes the datastream, which the library reads in place, and writes the
  // frame's BMP file image at the frame's position: the decoder's bitmap
  // layout (24-bit blue-green-red or 8-bit gray with its palette), fitted.
  // The frame, warnings and failures are those of the decompressor reading
  // the same bytes from a stream; after a failure the frame is cut back to
  // where it began.
  void DecodeFrame(std::span<const std::uint8_t> datastream, TMemoryStream& frame);

  // The description of the colour profile DecodeFrame would convert the
  // datastream from ("" when its maker gave none); nullopt when it is
  // decoded as stored. Failures are those of reading its header.
  std::optional<std::string> ColourProfile(std::span<const std::uint8_t> datastream);

  // What DecodeFrame would make of the datastream, from its header alone.
  // Warnings go to OnWarning as in a decode; failures are the decompressor's.
  TFrameShape ReadShape(std::span<const std::uint8_t> datastream);

  // Those bytes and the datastream's, which the decode holds in memory.
  std::int64_t DecodeBytes() override;

  // How the datastream whose header was read last is stored; Upright for one
  // read from a stream.
  TOrientation Orientation() const { return FOrientation; }

 protected:
  // The library's failures with its words and the facts of a load
  // (ELoadFailure): not a JPEG datastream (its first two bytes), or damaged;
  // its memory running out as the decompressor raises it.
  void ErrorExit() override;
  // Chooses the DCT scale for the box once the header is read.
  void ReadHeader() override;
  // While a datastream in memory is read, it is the library's buffer whole;
  // otherwise (the inherited stream decoding) the stream's blocks.
  void InitSource() override;
  bool FillInputBuffer() override;
  void SkipInputData(long count) override;
  // Through the frame's colour conversion, when it has one.
  void ConvertColourRow(std::uint8_t* bgr, int width) override;
  // Silent while the colour profile is read: a damaged one is ignored, not
  // warned of.
  void EmitMessage(int level) override;
  bool ConvertCMYKRow(const std::uint8_t* cmyk, std::uint8_t* bgr, int width) override;

  // The conversion for the header read: from the profile the datastream
  // carries (in its APP2 chunks) to the target; none for gray output, for a
  // frame without a profile and for one whose profile cannot be used.
  void ChooseColourConversion();

  // The output of the header read scaled to eighths / 8 (1 to 8).
  void ScaleOutput(int eighths);
  // The header of the datastream in memory read; EndBytes forgets it. A
  // datastream in two pieces is read as the first followed by the second.
  void BeginBytes(std::span<const std::uint8_t> datastream, std::span<const std::uint8_t> continuation = {});
  void EndBytes();

 private:
  // Hands the library the datastream's second piece; false when there is none.
  bool TakeContinuation();
  // The image whose header was read into the frame.
  void DecodeHeaderRead(TMemoryStream& frame);
  // The fitted size as the library's output lies: turned back when the
  // frame is stored turned.
  TFrameSize StoredTarget() const;

  std::span<const std::uint8_t> FBytes;
  std::span<const std::uint8_t> FContinuation;  // not yet handed to the library
  bool FReadingBytes = false;
  int FBoxWidth = 0;
  int FBoxHeight = 0;
  TFitDetail FDetail = TFitDetail::Shown;
  TFrameSize FTarget;  // the fitted size of the image whose header was read last, upright
  TOrientation FOrientation = TOrientation::Upright;
  std::shared_ptr<const TColourTarget> FColourTarget = TColourTarget::SRGB();
  std::shared_ptr<const TColourTransform> FColour;
  bool FReadingProfile = false;
  TBitmap FDecoded;  // kept between fitted frames: one of the same size reuses its pixels
  TBitmap FFitted;
};

// The smallest scale M / 8 (M = 1 .. 8) at which the library's output of a
// width x height image is at least fitted on both sides; 8 when none smaller
// is, and for the natural size itself.
int SmallestDCTScaleEighths(int width, int height, TFrameSize fitted);

// The scale a fitted frame is decoded at: of those not below the smallest
// (SmallestDCTScaleEighths of the fitted size, or of 1.4 times it for a
// sharp fit), the one whose decode and average cost least by kDCTScaleCost and
// kAverageCost; the area average gives the same pixels within a level from
// any of them.
int DCTScaleEighths(int width, int height, TFrameSize fitted, TFitDetail detail = TFitDetail::Shown);
