// The one crop of all the frames of a row: every pixel of the object in any
// of them, where it stands once centred, with a margin around.
#pragma once

#include <vector>

#include "retouch/silhouette.h"

// The union of the boxes, each moved by its frame's shift (rounded outward),
// grown on each side by `marginPercent` of the union's width and height, and
// kept within the frame of width x height. The boxes are not all empty.
TPixelBox RowCrop(const std::vector<TPixelBox>& boxes, const std::vector<double>& shifts, double marginPercent,
                  int width, int height);
