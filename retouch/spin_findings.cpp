/*
 * Looks at every frame once, then draws each row's conclusions from those looks. ForEachFrame
 * fills `looks` through LookAt, one slot a frame; only after that are the rows put together, and
 * RowProblem decides whether Conclude may work out gains, wobble and crop at all. A conclusion is
 * either set or has its problem text filled in, and ReportLine and the code that writes the spin
 * rely on that pairing.
 */
#include "retouch/spin_findings.h"

#include <cmath>
#include <cstdio>
#include <mutex>

#include "retouch/bgr_rows.h"
#include "retouch/row_crop.h"

namespace {

// An empty Problem is the sign that both a background and an object were found, which RowProblem
// goes by. A frame with a background but no object keeps that background beside its problem.
TFrameFindings LookAt(const TBitmap& pixels) {
  TFrameFindings look;
  look.Width = pixels.Width();
  look.Height = pixels.Height();
  TBGRRows rows(pixels);
  TBackgroundReading reading = ReadBackground(rows);
  if (!reading.Found) {
    look.Problem = reading.Problem;
    return look;
  }
  look.Background = reading.Found;
  look.Silhouette = FindSilhouette(rows, *reading.Found);
  if (look.Silhouette.Box.Empty()) look.Problem = "no object stands out from the background";
  return look;
}

std::string FrameName(std::size_t frame) { return "frame " + std::to_string(frame); }

// Why the row's objects cannot be followed, or empty when they can: the first
// frame without one, or frames of different sizes.
std::string RowProblem(const TRowFindings& row) {
  // Sizes are compared over the whole row before any frame's own problem is looked at, so a
  // mismatch is the one reported when a row has both.
  for (std::size_t i = 0; i < row.Looks.size(); ++i) {
    const TFrameFindings& look = row.Looks[i];
    if (look.Width != row.Width || look.Height != row.Height)
      return "frames of different sizes (" + FrameName(row.Frames[i]) + " is " + std::to_string(look.Width) + "x" +
             std::to_string(look.Height) + ", " + FrameName(row.Frames[0]) + " " + std::to_string(row.Width) + "x" +
             std::to_string(row.Height) + ")";
  }
  for (std::size_t i = 0; i < row.Looks.size(); ++i)
    if (!row.Looks[i].Problem.empty()) return FrameName(row.Frames[i]) + ": " + row.Looks[i].Problem;
  return {};
}

// One bad frame refuses all four corrections for its row, since the gains, the swing and the crop
// are each worked out from all the frames together. The early return also guards the code below,
// which reads every frame's Background without testing it.
void Conclude(TRowFindings& row, bool centred, double marginPercent) {
  if (std::string problem = RowProblem(row); !problem.empty()) {
    row.WobbleProblem = row.CropProblem = row.LevelProblem = row.WhiteProblem = problem;
    return;
  }
  std::vector<double> places;
  std::vector<TPixelBox> boxes;
  std::vector<TSilhouette> silhouettes;
  for (const TFrameFindings& look : row.Looks) {
    places.push_back(look.Silhouette.Middle());
    boxes.push_back(look.Silhouette.Box);
    silhouettes.push_back(look.Silhouette);
  }
  row.Gains = LevelGains(silhouettes);
  row.Spread = LevelSpread(row.Gains);
  // Whitening is for the whole row or not at all: the loop stops at the first frame whose
  // background is not near white, and that frame is the one named.
  row.White = true;
  for (std::size_t i = 0; i < row.Looks.size() && row.White; ++i) {
    const TChannels& colour = row.Looks[i].Background->Colour;
    if (row.Looks[i].Background->NearWhite()) continue;
    char text[120];
    std::snprintf(text, sizeof text, ": the background is not near white (blue, green, red %.0f, %.0f, %.0f)",
                  colour[0], colour[1], colour[2]);
    row.White = false;
    row.WhiteProblem = FrameName(row.Frames[i]) + text;
  }
  // FitWobble throws on fewer than three places, so short rows are turned away here; they still
  // get their gains and crop.
  if (places.size() < 3)
    row.WobbleProblem = "a row of " + std::to_string(places.size()) + " frame" + (places.size() == 1 ? "" : "s") +
                        " has no turn to follow";
  else
    row.Wobble = FitWobble(places);
  // Stays empty when the frames will not be moved, which RowCrop takes as no shift for any of
  // them.
  std::vector<double> shifts;
  if (centred && row.Wobble && row.Wobble->Amplitude >= kLeastWobble) shifts = row.Wobble->Shifts;
  row.Crop = RowCrop(boxes, shifts, marginPercent, row.Width, row.Height);
}

}  // namespace

std::vector<TRowFindings> FindInSpin(const TSpinFrames& frames, bool centred, double marginPercent,
                                     const TLookProgress& progress) {
  std::vector<TFrameFindings> looks(frames.Count());
  std::vector<std::size_t> all(frames.Count());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  // Told one frame at a time, so that the counts arrive in order.
  std::mutex telling;
  std::size_t looked = 0;
  frames.ForEachFrame(all, [&](std::size_t frame, const TBitmap& pixels) {
    // `looks` has its full size beforehand and each call writes its own slot, so this needs no
    // lock; only the count told to `progress` does.
    looks[frame] = LookAt(pixels);
    if (!progress) return;
    std::lock_guard hold(telling);
    progress(++looked, all.size());
  });
  std::vector<TRowFindings> rows;
  for (int r = 0; r < frames.Layout().Rows; ++r) {
    TRowFindings row;
    row.Row = r;
    row.Frames = frames.RowFrames(r);
    for (std::size_t frame : row.Frames) row.Looks.push_back(looks[frame]);
    // The first frame sets the size the others are held to, so a row has to have at least one
    // frame.
    row.Width = row.Looks.front().Width;
    row.Height = row.Looks.front().Height;
    Conclude(row, centred, marginPercent);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string ReportLine(const TRowFindings& row) {
  char text[160];
  std::string line = "row " + std::to_string(row.Row) + ": ";
  if (row.Wobble) {
    // In a row of 24 frames a phase of 90 degrees is 6 steps. One of 359 degrees is 23.9, which
    // rounds to 24, and the remainder brings it back to 0, the same place in the turn. The result
    // is a position in the row; Frames turns it into the spin's own frame number.
    const double steps = row.Wobble->PhaseDegrees / 360 * double(row.Frames.size());
    const std::size_t furthest = std::size_t(std::lround(steps)) % row.Frames.size();
    std::snprintf(text, sizeof text, "wobble %.1f px, phase %.0f deg (frame %zu furthest right)", row.Wobble->Amplitude,
                  row.Wobble->PhaseDegrees, row.Frames[furthest]);
    line += text;
  } else {
    line += "no wobble found: " + row.WobbleProblem;
  }
  line += "; ";
  if (row.Spread) {
    std::snprintf(text, sizeof text, "exposure spread %.1f %%, colour spread %.1f %%", row.Spread->Exposure,
                  row.Spread->Colour);
    line += text;
  } else {
    line += "no exposure spread found: " + row.LevelProblem;
  }
  line += "; ";
  if (row.Crop) {
    const TPixelBox& crop = *row.Crop;
    std::snprintf(text, sizeof text, "crop %dx%d at %d,%d of %dx%d", crop.Right - crop.Left, crop.Bottom - crop.Top,
                  crop.Left, crop.Top, row.Width, row.Height);
    line += text;
  } else {
    line += "no crop found: " + row.CropProblem;
  }
  return line;
}
