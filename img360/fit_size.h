// The size a frame takes when it is kept fitted to a box: the viewer's area,
// or what a tool is asked for. One rule for the store and the tools.
#pragma once

#include <cstdint>

#include "platform/core/types.h"

struct TFrameSize {
  int Width = 0;
  int Height = 0;
  friend bool operator==(const TFrameSize&, const TFrameSize&) = default;
};

// How frames fitted to a box are decoded: at the cheapest of libjpeg's DCT
// scales not below the fitted size, to be shown; or, to be handed on (an
// export), at the cheapest at least 1.4 times the fitted size each way where
// the frame has it, so that each fitted pixel averages about two or more
// decoded ones. (A frame decoded by the library's scale straight to the
// fitted size, as the viewer may take it, keeps the blocks' own edges and
// ringing: 7 dB below an area scale of the whole frame, in a video.)
enum class TFitDetail { Shown, Sharp };

// A box frames are fitted to (0 x 0: natural size), and how.
struct TFitBox {
  int Width = 0;
  int Height = 0;
  TFitDetail Detail = TFitDetail::Shown;
};

// The viewer's area in the main window, which fitted frames are kept to.
constexpr TFrameSize kViewerBox{640, 480};

// The colour of the empty viewer in the skin: what fitted frames sit on, and
// what transparent pixels of an image packed for the viewer are laid on.
constexpr TColor kViewerBackdrop = RGBColor(0x16, 0x1b, 0x22);

// width x height scaled down to fit boxWidth x boxHeight with its aspect kept
// (the other side rounded to the nearest pixel, at least 1). An image that
// already fits, an empty one, and the box 0 x 0 (no box) keep their size:
// fitting never enlarges.
TFrameSize FittedSize(int width, int height, int boxWidth, int boxHeight);

// Whether width x height is a box SetFitBox takes: 0 x 0, or both sides at
// least 1.
bool IsFitBox(int width, int height);
