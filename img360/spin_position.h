// Where an open spin stands: its rows, the row and the frame within it shown,
// which way it turns, and how automatic turning plays. The skinned window and
// the stage show one spin through one of these, so a row, a direction or a
// playing mode chosen in one holds in the other. The frame store keeps the
// frames row after row: the stored index is row * FramesPerRow + frame.
#pragma once

#include <optional>

#include "img360/spin_trailer.h"

// How automatic turning goes on at the end of a turn: round again (Loop),
// stop on the last frame before the one it started from (Once), or turn back
// at either end of the row (Bounce, for sequences of less than a full turn).
enum class TPlayMode { Loop, Once, Bounce };

class TSpinPosition {
 public:
  // One row of `count` frames, on frame 0.
  explicit TSpinPosition(int count = 0) : TSpinPosition(count, std::nullopt) {}
  // The layout's rows over `count` frames, on frame 0 of its start row and
  // turning as it says; a layout that does not hold exactly `count` frames
  // counts as one row of them.
  TSpinPosition(int count, const std::optional<TSpinLayout>& layout);

  int Count() const { return FRows * FFramesPerRow; }
  int Rows() const { return FRows; }
  int FramesPerRow() const { return FFramesPerRow; }
  int Row() const { return FRow; }
  int Frame() const { return FFrame; }  // within the row
  // The frame's place in the store; -1 when there is none.
  int Index() const { return Count() > 0 ? FRow * FFramesPerRow + FFrame : -1; }
  // Frame 0 of the row the spin opens on.
  int StartIndex() const { return Count() > 0 ? FStartRow * FFramesPerRow : -1; }

  bool Reversed() const { return FReversed; }
  void SetReversed(bool reversed) { FReversed = reversed; }
  TPlayMode PlayMode() const { return FPlayMode; }
  void SetPlayMode(TPlayMode mode) { FPlayMode = mode; }

  // The frame at the stored index; an index outside the spin is ignored.
  void SetIndex(int index);
  // Agrees with a store of `count` frames whose current frame is `index`:
  // one row of them when the count is not this spin's, then SetIndex.
  void Track(int count, int index);

  // Turns by `frames` (the user's forward is positive; reversed, the spin
  // goes the other way), round within the row.
  void Turn(int frames);
  // A quarter of a turn (at least one frame) forward, or back when negative.
  void TurnQuarters(int quarters);
  // By `rows` up (positive) or down, kept within the rows, the frame within
  // the row kept. False when the row stays.
  bool MoveRow(int rows);
  void ToRowStart() { FFrame = 0; }
  void ToRowEnd() { FFrame = FFramesPerRow > 0 ? FFramesPerRow - 1 : 0; }

  // Automatic turning starts from the frame shown: Once will stop on the
  // frame before it, Bounce first goes the spin's way.
  void StartPlayback();
  // One frame of automatic turning, as the mode says. False once Once has
  // reached its last frame: playback is over, and further steps stay there.
  bool Step();

 private:
  int FRows = 1;
  int FFramesPerRow = 0;
  int FStartRow = 0;
  int FRow = 0;
  int FFrame = 0;
  bool FReversed = false;
  TPlayMode FPlayMode = TPlayMode::Loop;
  int FOnceLast = 0;    // the frame Once stops on
  int FBounceStep = 1;  // +1 or -1 in stored order, for Bounce

  int Forward() const { return FReversed ? -1 : 1; }
  int Wrapped(long long frame) const;
};
