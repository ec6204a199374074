// The progress strip under the viewer: a row of cells that rise into view one
// by one while the frames of a spin load.
#pragma once

#include <cstdint>

class TForm;
class TImage;

// The strip has a cell for each of 36 frames, cell 0 being a spare that never lights.
inline constexpr int kProgressCells = 37;

// The last progress cell lit once frame k of `count` frames has loaded: cell
// k + 1 while the strip has a cell per frame, else the strip's share of the
// load, so that the last frame lights cell 36.
int LastLitCell(int frameIndex, int frameCount);

// A view over the cells, which are controls of the window, kProgressCells of
// them from child position `base` on. The template image gives their size, and
// its row is where a lit cell stands; an unlit one waits below the window.
class TProgressStrip {
 public:
  TProgressStrip(TForm& window, TImage& item, std::int32_t base);

  // The cells, each a copy of the template placed unlit at its column,
  // appended to the window's children.
  void MakeCells();
  // Raises the cells up to frame `frame` of `count`; each cell lights once.
  void Light(int frame, int count);
  // Every cell back below the window, shown for a new load or hidden after
  // one, and that part of the window repainted at once.
  void Reset(bool visible);
  // Every cell hidden where it stands: the load is over.
  void Hide();

 private:
  TForm& FWindow;
  TImage& FItem;
  std::int32_t FBase;
};
