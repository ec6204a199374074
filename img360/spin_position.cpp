/*
 * Moves a position through rows of frames: turning wraps within the row, while moving between rows
 * stops at the first and last. Automatic turning needs StartPlayback before Step, as it sets the
 * frame Once ends on and the way Bounce sets out.
 */
#include "img360/spin_position.h"

#include <algorithm>

TSpinPosition::TSpinPosition(int count, const std::optional<TSpinLayout>& layout) {
  FFramesPerRow = std::max(0, count);
  if (layout && layout->Rows >= 1 && layout->FramesPerRow >= 1 &&
      static_cast<long long>(layout->Rows) * layout->FramesPerRow == count && layout->StartRow >= 0 &&
      layout->StartRow < layout->Rows) {
    FRows = layout->Rows;
    FFramesPerRow = layout->FramesPerRow;
    FStartRow = FRow = layout->StartRow;
  }
  if (layout) FReversed = layout->Reversed;
}

int TSpinPosition::Wrapped(long long frame) const {
  if (FFramesPerRow <= 0) return 0;
  // The remainder keeps the sign of `frame`: in a row of 36, -1 stays -1 and becomes 35 below.
  long long within = frame % FFramesPerRow;
  if (within < 0) within += FFramesPerRow;
  return int(within);
}

void TSpinPosition::SetIndex(int index) {
  // An empty spin has Count() 0 and returns here, before the division by FFramesPerRow.
  if (index < 0 || index >= Count()) return;
  FRow = index / FFramesPerRow;
  FFrame = index % FFramesPerRow;
}

void TSpinPosition::Track(int count, int index) {
  // A new count replaces the whole position, so direction and play mode return to their defaults
  // too.
  if (count != Count()) *this = TSpinPosition(count);
  SetIndex(index);
}

void TSpinPosition::Turn(int frames) { FFrame = Wrapped(FFrame + static_cast<long long>(frames) * Forward()); }

void TSpinPosition::TurnQuarters(int quarters) {
  // A quarter rounded to the nearest frame: 9 of 34 or 36, 3 of 12.
  Turn(quarters * std::max(1, (FFramesPerRow + 2) / 4));
}

bool TSpinPosition::MoveRow(int rows) {
  const int row = int(std::clamp(static_cast<long long>(FRow) + rows, 0LL, static_cast<long long>(FRows - 1)));
  if (row == FRow) return false;
  FRow = row;
  return true;
}

void TSpinPosition::StartPlayback() {
  // Forward from frame 5 of 36 this is 4, which the 35th step reaches and answers with false.
  FOnceLast = Wrapped(static_cast<long long>(FFrame) - Forward());
  FBounceStep = Forward();
}

bool TSpinPosition::Step() {
  switch (FPlayMode) {
    case TPlayMode::Loop:
      FFrame = Wrapped(FFrame + Forward());
      return true;
    case TPlayMode::Once:
      if (FFrame != FOnceLast) FFrame = Wrapped(FFrame + Forward());
      return FFrame != FOnceLast;
    case TPlayMode::Bounce:
      // With one frame, even the reversed step would leave the row.
      if (FFramesPerRow <= 1) return true;
      // Back from either end of the row.
      if (FFrame + FBounceStep < 0 || FFrame + FBounceStep >= FFramesPerRow) FBounceStep = -FBounceStep;
      FFrame += FBounceStep;
      return true;
  }
  return true;
}
