// One frame moved sideways by a part of a pixel and cut to a box: what
// centring and cropping write. The part shifted in is the background's colour.
#pragma once

#include "platform/core/bitmap.h"
#include "retouch/bgr_rows.h"
#include "retouch/channels.h"
#include "retouch/silhouette.h"

// `target` becomes the cut's pixels of the frame moved `shift` pixels to the
// right (linear between the two nearest pixels), 24 bits. The cut lies within
// the frame.
void ShiftAndCut(TBGRRows& rows, double shift, const TPixelBox& cut, const TChannels& fill, TBitmap& target);
