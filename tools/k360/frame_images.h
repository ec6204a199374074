// The pictures k360 makes frames from and thumbnails of: JPEG datastreams
// decoded as the viewer decodes them, PNG and BMP images, fitted to a box as
// the viewer fits frames.
#pragma once

#include <cstdint>
#include <string>

#include "img360/bitmap360.h"
#include "img360/fit_size.h"
#include "platform/core/bitmap.h"
#include "platform/core/streams.h"

enum class TImageKind { JPEG, PNG, BMP };

// By the first bytes; anything that is neither PNG nor BMP is taken as JPEG,
// so that the JPEG decoder says what is wrong with it.
TImageKind SniffImageKind(TMemoryStream& bytes);

// Decodes a JPEG datastream with the store's own decoder into the picture.
// A decoder warning counts as a failure: EInvalidGraphic with its text.
void DecodeJPEGFrame(TBitmap360& store, TMemoryStream& datastream, TPicture& picture);

// The image's pixels as the viewer holds them fitted to the box (0 x 0: at
// natural size). A JPEG datastream is decoded by the store's decoder fitted,
// as a fitted load decodes it (the store keeps the box); a PNG or BMP image
// is area-averaged to the size FittedSize gives, in 24 bits, as the decoder
// averages its own output. An image without pixels raises EInvalidGraphic.
void DecodeFitted(TBitmap360& store, TMemoryStream& bytes, TFrameSize box, TPicture& picture);

// "640x480"
std::string SizeText(int width, int height);
