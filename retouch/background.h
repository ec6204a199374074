// The background behind the object in one frame, read from the frame's border:
// the colour most of the border has, whatever it is, and how much its pixels
// stray from it. Everything that tells the object from its background starts
// here.
#pragma once

#include <optional>
#include <string>

#include "retouch/bgr_rows.h"
#include "retouch/channels.h"

struct TBackground {
  TChannels Colour{};  // the median of the border's pixels
  double Noise = 0;    // levels from it within which most of the border lies

  // The colour distance from the background beyond which a pixel is the
  // object's; half of it and below, the background's.
  double ObjectDistance() const;
  // Light and of little tint: a white or grey sheet behind the object, which
  // making white does not recolour.
  bool NearWhite() const;
};

// A background found, or why none is: the border is not of one colour (a
// noisy background, or an object that fills the frame), or too dark to tell
// the object from.
struct TBackgroundReading {
  std::optional<TBackground> Found;
  std::string Problem;
};

TBackgroundReading ReadBackground(TBGRRows& rows);
