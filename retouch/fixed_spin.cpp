/*
 * Turns each row's findings into one correction per frame and writes the spin with them applied.
 * WriteFixedSpin takes the corrections from FrameFixes, then sends every decoded frame through the
 * white mask, the shifted rows and the JPEG encoder into memory. The encoded frames meet in one
 * map and one counter under a lock, which put them back in order on their way to the file.
 * Refusals reads the same findings and only words what they rule out.
 */
#include "retouch/fixed_spin.h"

#include <map>
#include <mutex>

#include "img360/container360.h"
#include "img360/spin_trailer.h"
#include "jpeg/jpeg_compressor.h"
#include "platform/core/replacing_file.h"
#include "platform/core/streams.h"
#include "retouch/bgr_rows.h"
#include "retouch/shifted_frame.h"
#include "retouch/white_mask.h"

std::vector<TFrameFix> FrameFixes(const std::vector<TRowFindings>& rows, const TFixRequest& request,
                                  std::size_t count) {
  std::vector<TFrameFix> fixes(count);
  for (const TRowFindings& row : rows) {
    // Conclude moves the crop's boxes by this same threshold, so the two tests have to stay alike,
    // and `centred` there has to equal request.Centre here; otherwise the crop is laid out for
    // frames standing elsewhere.
    const bool centre = request.Centre && row.Wobble && row.Wobble->Amplitude >= kLeastWobble;
    for (std::size_t i = 0; i < row.Frames.size(); ++i) {
      TFrameFix& fix = fixes[row.Frames[i]];
      const TFrameFindings& look = row.Looks[i];
      fix.Cut = {0, 0, look.Width, look.Height};
      if (look.Background) fix.Fill = look.Background->Colour;
      if (centre) fix.Shift = row.Wobble->Shifts[i];
      if (request.Crop && row.Crop) fix.Cut = *row.Crop;
      if (request.Level && !row.Gains.empty()) fix.Gain = row.Gains[i];
      if (request.White && row.White) fix.White = look.Background;
    }
  }
  return fixes;
}

// A swing that was found but is under kLeastWobble makes no line: Wobble is set, so centring was
// not refused, there was just nothing worth moving.
std::vector<std::string> Refusals(const std::vector<TRowFindings>& rows, const TFixRequest& request) {
  std::vector<std::string> lines;
  for (const TRowFindings& row : rows) {
    const std::string name = "row " + std::to_string(row.Row) + ": ";
    if (request.Centre && !row.Wobble) lines.push_back(name + "not centred: " + row.WobbleProblem);
    if (request.Crop && !row.Crop) lines.push_back(name + "not cropped: " + row.CropProblem);
    if (request.Level && row.Gains.empty()) lines.push_back(name + "not levelled: " + row.LevelProblem);
    if (request.White && !row.White) lines.push_back(name + "not made white: " + row.WhiteProblem);
  }
  return lines;
}

void WriteFixedSpin(const TSpinFrames& frames, const std::vector<TRowFindings>& rows, const TFixRequest& request,
                    const std::string& target, const TLookProgress& written) {
  const std::vector<TFrameFix> fixes = FrameFixes(rows, request, frames.Count());
  TReplacingFile output(target);
  WriteFrameCount(output.Stream(), std::int32_t(frames.Count()));
  // Frames finish out of order; each is written as soon as those before it
  // are, so only the ones finished early wait, encoded.
  std::mutex lock;
  std::map<std::size_t, std::vector<std::uint8_t>> waiting;
  std::size_t done = 0;
  std::vector<std::size_t> all(frames.Count());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  frames.ForEachFrame(all, [&](std::size_t frame, const TBitmap& pixels) {
    const TFrameFix& fix = fixes[frame];
    TBGRRows rowsOf(pixels);
    // Read before any row is made: the mask is the frame's as it was shot.
    const std::vector<std::uint8_t> white = fix.White ? WhiteMask(rowsOf, *fix.White) : std::vector<std::uint8_t>{};
    // Keeps a reference to rowsOf and a view of `white`, so both are declared before it and live
    // until the encoder is done.
    TShiftedRows fixed(rowsOf, fix.Shift, fix.Cut, fix.Fill, fix.Gain, white);
    TMemoryStream datastream;
    TJPEGStreamCompressor compressor(nullptr);
    compressor.SetQuality(request.Quality);
    // Each row is made as it is encoded: no second picture of the frame.
    compressor.CompressPixelRowsToStream(
        fixed.Width(), fixed.Height(), [&fixed](int y) { return fixed.Row(y); }, datastream);
    // Taken only after encoding, so the slow part runs outside the lock; the file, the map, the
    // counter and the `written` callback are used under it.
    std::lock_guard hold(lock);
    waiting.emplace(frame, std::vector<std::uint8_t>(datastream.Memory(), datastream.Memory() + datastream.Size()));
    // If frame 2 finishes first it waits; frame 0 is then written at once, and frame 1, when it
    // comes, goes out with 2 right behind it.
    for (auto next = waiting.find(done); next != waiting.end(); next = waiting.find(done)) {
      WriteFrameRecord(output.Stream(), next->second.data(), std::int64_t(next->second.size()));
      waiting.erase(next);
      ++done;
      if (written) written(done, all.size());
    }
  });
  // A single row in forward order gets no trailer; any other layout is appended after the last
  // frame.
  const TSpinLayout& layout = frames.Layout();
  if (layout.Rows > 1 || layout.Reversed) {
    const std::vector<std::uint8_t> trailer = SpinTrailerBytes(layout);
    output.Stream().WriteBuffer(trailer.data(), std::int64_t(trailer.size()));
  }
  output.Commit();
}
