// The animated images: WebP (libwebp's animation encoder and muxer) and GIF
// (giflib, each frame's palette chosen by libimagequant), both looping for
// ever, each frame shown for its share of the turn.
#pragma once

#include <memory>

#include "publish/frame_encoder.h"

// Both write the file through its stream when finished (WebP) or as frames
// come (GIF).
std::unique_ptr<TFrameEncoder> MakeWebPEncoder(const TEncoderSetup& setup, TStream& file);
std::unique_ptr<TFrameEncoder> MakeGIFEncoder(const TEncoderSetup& setup, TStream& file);

// Writes the bytes, or EExportWrite naming the target and the system's cause.
void WriteOutput(TStream& file, const void* bytes, std::size_t count, const std::string& target);
