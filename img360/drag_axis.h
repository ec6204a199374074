// Which way a drag over a spin of several rows goes: across, turning the
// spin, or up and down, moving between rows. Its first few pixels decide, and
// it keeps to that way until the button is let go, so that a turn does not
// slip into another row nor a row change turn the spin.
#pragma once

#include <cstdlib>
#include <functional>

// Pixels of travel up or down per row, in either window.
constexpr int kPixelsPerRow = 5;

// What a drag over a spin's picture comes to: whole frames across, or whole
// rows up (down negative). The picture works out how far; the window turns
// the spin by it through the spin's turning, so that the drag turns by the
// same rules as the keys.
using TDragMoved = std::function<void(int frames, int rows)>;

class TDragAxis {
 public:
  enum TAxis { Undecided, Across, UpDown };

  // Pixels of travel from the press that decide.
  static constexpr int kDecidingPixels = 5;

  void Start(int x, int y) {
    FAxis = Undecided;
    FX = x;
    FY = y;
  }
  // The drag's way once the pointer is at x, y: the way it went further, once
  // it has gone kDecidingPixels either way; then the same for the rest of
  // the drag.
  TAxis At(int x, int y) {
    if (FAxis != Undecided) return FAxis;
    const long long dx = std::llabs(static_cast<long long>(x) - FX), dy = std::llabs(static_cast<long long>(y) - FY);
    if (dx >= kDecidingPixels || dy >= kDecidingPixels) FAxis = dy > dx ? UpDown : Across;
    return FAxis;
  }
  TAxis Axis() const { return FAxis; }

 private:
  TAxis FAxis = Undecided;
  int FX = 0, FY = 0;
};
