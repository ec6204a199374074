// The outlines of the two windows, as banded rectangles and as a pixel test.
#pragma once

#include <QRegion>
#include <vector>

#include "platform/core/types.h"

struct TOutline {
  int Width = 0;  // the picture it is drawn on
  int Height = 0;
  std::vector<TRect> Rects;  // in band order, as the shape record holds them
  QRegion Region() const;
  bool Contains(int x, int y) const;
};

// The main window: a plate around the viewer with a round top-left corner, a
// raised tab for the title buttons, a pod for the mode buttons, a foot under
// the viewer and grip ridges on the right.
TOutline MainOutline();
// The credits window: a plate with a tab at the bottom for the wide button.
TOutline CreditsOutline();
