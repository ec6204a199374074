// The pictures k360 makes frames from and thumbnails of: JPEG datastreams
// decoded as the viewer decodes them, PNG and BMP images, scaling to a box
// and encoding with the project's compressor.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "bitmap.h"
#include "bitmap360.h"
#include "streams.h"

enum class TImageKind { JPEG, PNG, BMP };

// By the first bytes; anything that is neither PNG nor BMP is taken as JPEG,
// so that the JPEG decoder says what is wrong with it.
TImageKind SniffImageKind(TMemoryStream& bytes);

// Decodes a JPEG datastream with the store's own decoder into the picture.
// A decoder warning counts as a failure: EInvalidGraphic with its text.
void DecodeJPEGFrame(TBitmap360& store, TMemoryStream& datastream, TPicture& picture);

// Any of the three kinds into a bitmap (a JPEG one as DecodeJPEGFrame does).
// An image without pixels raises EInvalidGraphic.
void DecodeImage(TBitmap360& store, TMemoryStream& bytes, TPicture& picture);

// The bitmap scaled to fit the box with its aspect kept, each pixel the
// average of the area it covers; never enlarged. nullptr when it already fits.
std::unique_ptr<TBitmap> FitBitmap(const TBitmap& bitmap, int boxWidth, int boxHeight);

// The bitmap as a baseline colour JPEG datastream at the quality, written at
// the stream's position.
void EncodeJPEG(const TBitmap& bitmap, int quality, TStream& target);

// "640x480"
std::string SizeText(int width, int height);
