// The object in one frame, told from its background pixel by pixel: where its
// outline reaches across the frame (to a part of a pixel, for following its
// place over the turn), the box of all of it (for the crop), and the level of
// the background around it and of the object (for evening the exposure).
#pragma once

#include "retouch/background.h"
#include "retouch/bgr_rows.h"
#include "retouch/channels.h"

// Pixels [Left, Right) x [Top, Bottom).
struct TPixelBox {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  bool Empty() const { return Right <= Left || Bottom <= Top; }
};

struct TSilhouette {
  // The outline's left and right ends, in pixels from the frame's left edge,
  // leaving out the outermost thousandth of the object so that a speck
  // does not move them. A picture moved by d moves both by d.
  double Left = 0;
  double Right = 0;
  // Every pixel of the object, lone specks of one or two pixels left out;
  // empty when no pixel is the object's.
  TPixelBox Box;
  // Object pixels; those at its soft edge count in part.
  double Area = 0;
  // The mean colour of the pixels that are plainly background, and how many.
  TChannels BackgroundLevel{};
  double BackgroundArea = 0;
  // The mean colour of the pixels that are plainly the object's.
  TChannels ObjectLevel{};

  double Middle() const { return (Left + Right) / 2; }
};

TSilhouette FindSilhouette(TBGRRows& rows, const TBackground& background);
