// MP4 (H.264 by libx264, its index before the data so that a page plays it
// before it has all of it) and WebM (VP9 by libvpx), both 4:2:0, through
// FFmpeg's libraries.
#pragma once

#include <memory>

#include "publish/frame_encoder.h"

enum class TVideoCodec { H264InMP4, VP9InWebM };

// Writes the file by the temporary's name: the MP4 muxer reads its own file
// back to move the index before the data.
std::unique_ptr<TFrameEncoder> MakeVideoEncoder(TVideoCodec codec, const TEncoderSetup& setup,
                                                const std::string& fileName);

// The encoder's quality for a user's 1 to 100: x264's CRF (80 is 20, 100 is
// 12) or VP9's (80 is 31, 100 is 23); lower is better for both.
int ConstantRateFactor(TVideoCodec codec, int quality);
