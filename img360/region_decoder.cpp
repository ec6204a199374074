#include "img360/region_decoder.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "img360/dct_scale_cost.h"
#include "img360/upright_rows.h"
#include "jpeg/restart_entry.h"
#include "platform/core/exceptions.h"
#include "platform/core/scope_guard.h"

namespace {

// How the MCUs of a datastream of one scan lie, from its header: their count
// in a row and the image rows of one row of them.
struct TMCUGrid {
  std::int64_t PerRow = 0;
  int RowHeight = 0;
};

// Only a sequential Huffman datastream of one scan with a restart interval
// can be entered part way; one whose single component is subsampled is left
// alone too, as its MCU rows are not the library's rows of blocks.
std::optional<TMCUGrid> RestartGrid(const jpeg_decompress_struct& info) {
  if (info.progressive_mode || info.arith_code || info.restart_interval == 0 ||
      info.comps_in_scan < info.num_components)
    return std::nullopt;
  if (info.comps_in_scan == 1) {
    if (info.max_h_samp_factor != 1 || info.max_v_samp_factor != 1) return std::nullopt;
    return TMCUGrid{(std::int64_t(info.image_width) + DCTSIZE - 1) / DCTSIZE, DCTSIZE};
  }
  const std::int64_t mcuWidth = std::int64_t(info.max_h_samp_factor) * DCTSIZE;
  return TMCUGrid{(std::int64_t(info.image_width) + mcuWidth - 1) / mcuWidth, info.max_v_samp_factor * DCTSIZE};
}

// The region cut to a picture of that size: an empty one where they do not meet.
TRegion ClippedRegion(TRegion region, TFrameSize size) {
  const int left = std::clamp(region.Left, 0, size.Width), top = std::clamp(region.Top, 0, size.Height);
  const int right = std::clamp(region.Left + std::max(0, region.Width), left, size.Width);
  const int bottom = std::clamp(region.Top + std::max(0, region.Height), top, size.Height);
  return {left, top, right - left, bottom - top};
}

}  // namespace

TRegionDecoder::TRegion TRegionDecoder::DecodeRegion(std::span<const std::uint8_t> datastream, int eighths,
                                                     TRegion region, TBitmap& target) {
  if (eighths < 1 || eighths > 8) throw ERangeError();
  SetFitBox(0, 0);
  FImageSize = {};
  BeginBytes(datastream);
  auto end = OnScopeExit([this] { EndBytes(); });
  ScaleOutput(eighths);
  // From the whole datastream's header: an entry at a restart marker below
  // has none of its markers.
  ChooseColourConversion();
  // A frame stored turned: the region is found in the stored picture, and
  // its rows turned upright once decoded.
  const TOrientation orientation = Orientation();
  FImageSize = UprightSize({int(Info().image_width), int(Info().image_height)}, orientation);
  const TFrameSize stored{int(Info().output_width), int(Info().output_height)};
  const bool turned = orientation != TOrientation::Upright;
  if (turned) region = StoredRegion(ClippedRegion(region, UprightSize(stored, orientation)), stored, orientation);
  TBitmap& rows = turned ? FStored : target;
  // Entered at a restart marker above the region, the datastream's rows
  // above that marker are not even entropy-decoded.
  int rowsLeftOut = 0;
  const std::optional<TRestartEntry> entry =
      FEnterAtRestarts ? EntryAbove(datastream, region, rowsLeftOut) : std::nullopt;
  if (entry) {
    BeginBytes(entry->Header, entry->Data);
    ScaleOutput(eighths);
    region.Top -= rowsLeftOut;
  }
  TRegion decoded = DecompressRegionToRows(
      region, [&](int width, int height, TPixelFormat format, const std::vector<TRGBQuad>& palette) {
        rows.NewImageForWriting(width, height, format, palette);
        return rows.Bits();
      });
  decoded.Top += rowsLeftOut;
  if (!turned) return decoded;
  const TRegion upright = UprightRegion(decoded, stored, orientation);
  if (upright.Width <= 0 || upright.Height <= 0) return upright;
  target.NewImageForWriting(upright.Width, upright.Height, rows.PixelFormat(), rows.Palette());
  TurnUpright({rows.Bits(), {rows.Width(), rows.Height()}, rows.Stride()}, orientation,
              rows.PixelFormat() == TPixelFormat::pf8bit ? 1 : 3, target.Bits(), target.Stride());
  return upright;
}

std::optional<TRestartEntry> TRegionDecoder::EntryAbove(std::span<const std::uint8_t> datastream, const TRegion& region,
                                                        int& rowsLeftOut) {
  const jpeg_decompress_struct& info = Info();
  const std::optional<TMCUGrid> grid = RestartGrid(info);
  if (!grid || region.Width <= 0 || region.Height <= 0 || region.Top >= int(info.output_height)) return std::nullopt;
  // Where the library's header reading ended is where the scan's data begins:
  // the two readings of the header agree, or nothing is entered.
  const std::optional<TScanPlace> place = FindScanPlace(datastream);
  if (!place || Source().next_input_byte != datastream.data() + place->ScanData) return std::nullopt;
  // A row of blocks above the region is decoded for its upsampling, as a
  // decode from the top does.
  const int outputRowsPerMCURow = grid->RowHeight / DCTSIZE * info.min_DCT_scaled_size;
  const int row = RestartEntryRow(region.Top / outputRowsPerMCURow - 1, grid->PerRow, int(info.restart_interval));
  if (row <= 0) return std::nullopt;
  std::optional<TRestartEntry> entry =
      EnterAtRestart(datastream, *place, row, grid->RowHeight, grid->PerRow, int(info.restart_interval));
  if (entry) rowsLeftOut = row * outputRowsPerMCURow;
  return entry;
}

int RegionScaleEighths(double zoom) {
  int smallest = 8;
  for (int eighths = 1; eighths < 8 && smallest == 8; ++eighths)
    if (eighths >= zoom * 8 - 1e-9) smallest = eighths;
  // A larger scale whose transform is cheaper: the region is drawn scaled
  // down to the zoom either way.
  int cheapest = smallest;
  for (int eighths = smallest + 1; eighths <= 8; ++eighths)
    if (kDCTScaleCost[eighths] < kDCTScaleCost[cheapest]) cheapest = eighths;
  return cheapest;
}
