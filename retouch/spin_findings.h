// What a look at every frame of a spin finds, row by row: the object's place
// and box in each frame, the swing of its place over the turn, the crop that
// holds it, and, where one of these cannot be found, why.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "retouch/background.h"
#include "retouch/first_harmonic.h"
#include "retouch/level_gains.h"
#include "retouch/silhouette.h"
#include "retouch/spin_frames.h"

struct TFrameFindings {
  int Width = 0;
  int Height = 0;
  std::optional<TBackground> Background;
  std::string Problem;  // why no background, or no object on it, was found
  TSilhouette Silhouette;
};

struct TRowFindings {
  int Row = 0;
  std::vector<std::size_t> Frames;    // the spin's frames of this row, in order
  std::vector<TFrameFindings> Looks;  // one per frame
  std::optional<TWobble> Wobble;      // none: WobbleProblem says why
  std::string WobbleProblem;
  std::optional<TPixelBox> Crop;  // none: CropProblem says why
  std::string CropProblem;
  std::vector<TChannels> Gains;        // per frame; empty: LevelProblem says why
  std::optional<TLevelSpread> Spread;  // of the frames as they are; none with no gains
  std::string LevelProblem;
  bool White = false;  // every frame's background near white; else WhiteProblem says why
  std::string WhiteProblem;
  int Width = 0;  // of frame 0 of the row
  int Height = 0;
};

// Called from the threads that look, after each frame looked at: how many are
// done of how many. What it throws stops the look and passes on.
using TLookProgress = std::function<void(std::size_t looked, std::size_t total)>;

// Looks at every frame on every usable core. The crop holds the object where
// it stands once centred when `centred`, where it stands otherwise when not.
std::vector<TRowFindings> FindInSpin(const TSpinFrames& frames, bool centred, double marginPercent,
                                     const TLookProgress& progress = {});

// A wobble below this is nothing a viewer sees: centring leaves such a row as
// it is rather than blur its edges by part of a pixel.
constexpr double kLeastWobble = 0.5;

// "row 0: wobble 3.2 px, phase 40 deg (frame 4 furthest right); exposure spread 6.1 %, colour
// spread 0.4 %; crop 412x300 at 34,12 of 480x327"
std::string ReportLine(const TRowFindings& row);
