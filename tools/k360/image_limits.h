// The limits a PNG or BMP image given as a frame is held to: those of a JPEG
// frame's decode, so that no kind of frame file can ask for more.
#pragma once

#include <cstdint>

// Raises EOutOfMemory, "<kind>: an image of WxH pixels is too large", when an
// image of width x height pixels has more pixels than a JPEG frame may
// declare, a side beyond the largest size taken, or 24-bit rows beyond one
// decode's bytes. Checked from its headers, before any pixel is decoded.
void CheckFrameImageSize(const char* kind, std::int64_t width, std::int64_t height);
