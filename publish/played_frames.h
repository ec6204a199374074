// The frames a video or an animated image shows, in the order it shows them,
// by the turning rules of the viewer (TSpinPosition): from frame 0 of the
// row, the spin's own way unless reversed, round (loop) or back and forth
// (bounce; reversed, from the row's last frame).
#pragma once

#include <cmath>
#include <vector>

#include "img360/spin_position.h"
#include "publish/export_settings.h"

struct TPlayedFrame {
  int Index = 0;  // in the store, row after row
  int Row = 0;
  int Frame = 0;  // within the row
  friend bool operator==(const TPlayedFrame&, const TPlayedFrame&) = default;
};

// The row or rows played: every row with AllRows, else Row or the spin's
// start row. EExportSetting for a row the spin does not have.
std::vector<int> PlayedRows(const TSpinPosition& spin, const TExportSettings& settings);

// Each played row in turn (lowest first), Turns times each: a turn is every
// frame of the row once (loop), or there and back without repeating either
// end (bounce: 0 1 2 3 2 1 for four frames). `spin` says the rows, the start
// row and the spin's own direction.
std::vector<TPlayedFrame> PlayedFrames(const TSpinPosition& spin, const TExportSettings& settings);

// When the frame at `place` in a played sequence starts, in units of `unit`
// per second (100 for GIF's centiseconds, 1000 for milliseconds): rounded
// from the exact time, so that the durations add up to the turn's.
// Inline: the encoder module takes it without the rest of this layer.
inline long long FrameStart(int place, double secondsPerTurn, int framesPerRow, int unit) {
  return std::llround(double(place) * secondsPerTurn * unit / double(framesPerRow > 0 ? framesPerRow : 1));
}
