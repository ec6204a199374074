// One frame moved sideways by a part of a pixel and cut to a box, made a row
// at a time as the encoder asks for it: what centring and cropping write. The
// part shifted in is the background's colour.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "retouch/bgr_rows.h"
#include "retouch/channels.h"
#include "retouch/silhouette.h"

class TShiftedRows {
 public:
  // The cut's pixels of the frame moved `shift` pixels to the right (linear
  // between the two nearest pixels), 24-bit blue-green-red. The cut lies
  // within the frame; the frame's rows outlive these. Each channel is then
  // multiplied by its gain, the fill too. `white`, when given, is the
  // frame's WhiteMask (which outlives these): each pixel is then taken that
  // part of the way to pure white, moved as its pixel is, and what is
  // shifted in is white.
  TShiftedRows(TBGRRows& frame, double shift, const TPixelBox& cut, const TChannels& fill,
               const TChannels& gain = {1, 1, 1}, std::span<const std::uint8_t> white = {});

  int Width() const { return FCut.Right - FCut.Left; }
  int Height() const { return FCut.Bottom - FCut.Top; }
  // Row y of the cut, 0 the top, valid until the next call.
  const std::uint8_t* Row(int y);

 private:
  TBGRRows& FFrame;
  TPixelBox FCut;
  int FWhole;    // output pixel x reads the frame's pixel x - FWhole ...
  double FPart;  // ... and this part of the one to its left
  std::uint8_t FFill[3];
  TChannels FGain;
  std::span<const std::uint8_t> FWhite;
  std::vector<std::uint8_t> FRow;
};
