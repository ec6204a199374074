// The eight Exif orientations, with the name ImageMagick's -orient gives each,
// for tables that compare a frame stored turned with ImageMagick's
// -auto-orient of the same picture.
#pragma once

#include <ostream>

struct OrientationCase {
  const char* name;
  int orientation;
  const char* magickName;  // ImageMagick's -orient for it
};
inline void PrintTo(const OrientationCase& c, std::ostream* os) { *os << c.name; }

inline constexpr OrientationCase kOrientations[] = {
    {"upright", 1, "TopLeft"},         {"mirrored", 2, "TopRight"},     {"rotated180", 3, "BottomRight"},
    {"flipped", 4, "BottomLeft"},      {"transposed", 5, "LeftTop"},    {"rotated90", 6, "RightTop"},
    {"transversed", 7, "RightBottom"}, {"rotated270", 8, "LeftBottom"},
};
