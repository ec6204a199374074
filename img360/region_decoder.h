// A region of a frame decoded from its datastream at one of the library's DCT
// scales: what a view zoomed in past the size a frame is held at shows. Only
// the rows down to the region's bottom are read, and only its columns leave
// the library, so a small region of a camera frame costs a fraction of the
// whole frame. A datastream with restart markers is entered at the marker
// nearest above the region, so the rows above that are not read either.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "img360/frame_decoder.h"
#include "jpeg/restart_entry.h"

class TRegionDecoder : public TFrameDecoder {
 public:
  using TFrameDecoder::TFrameDecoder;
  using TRegion = TJPEGDecompressor::TRegion;

  // Decodes `region` (in pixels of the image scaled to eighths / 8, 1 to 8,
  // upright as DecodeFrame holds it) of the datastream into the target: the
  // decoder's bitmap layout, as DecodeFrame writes it, the same pixels as the
  // whole image decoded at that scale and turned upright. Returns the region
  // the target holds: the one asked, clipped to the image. Warnings go to
  // OnWarning; failures are the decompressor's.
  TRegion DecodeRegion(std::span<const std::uint8_t> datastream, int eighths, TRegion region, TBitmap& target);
  // The natural size of the image the last DecodeRegion read, upright; 0 x 0 when its
  // header could not be read.
  TFrameSize ImageSize() const { return FImageSize; }

  // Whether a datastream with restart markers is entered at the marker above
  // the region (the default); the pixels are the same either way.
  bool EnterAtRestarts() const { return FEnterAtRestarts; }
  void SetEnterAtRestarts(bool value) { FEnterAtRestarts = value; }

 private:
  // The datastream whose header has been read, entered at the restart marker
  // nearest above the region, and the output rows it leaves out; nullopt when
  // it has none there or is not of a kind that can be entered.
  std::optional<TRestartEntry> EntryAbove(std::span<const std::uint8_t> datastream, const TRegion& region,
                                          int& rowsLeftOut);

  bool FEnterAtRestarts = true;
  TBitmap FStored;  // a region of a frame stored turned, as the library gives it
  TFrameSize FImageSize;
};

// The scale M / 8 a region shown at `zoom` times its natural size is decoded
// at (1: one source pixel per screen pixel): of those whose output is at
// least that large (8 above 7/8), the cheapest by kDCTScaleCost, as a fitted
// frame's (DCTScaleEighths), so that both show the same pixels.
int RegionScaleEighths(double zoom);
