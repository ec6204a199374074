// The one function the encoder module (libk360-encoders.so) exports, as the
// programs that load it call it. Both sides are built from this header; the
// entry's name carries the interface's version, so that a module of another
// build is refused by name rather than called with the wrong arguments.
#pragma once

#include <memory>
#include <string>

#include "publish/frame_encoder.h"

// What the encoder of a kind writes into: the file by its temporary's name
// (the videos, whose muxer reads its file back) or through its stream.
struct TEncoderRequest {
  TExportKind Kind;
  const TEncoderSetup& Setup;
  std::string FileName;
  TStream& Stream;
};

// Sets `made` to the kind's encoder; EExportWrite when the library refuses.
using TMakeEncoderEntry = void(const TEncoderRequest& request, std::unique_ptr<TFrameEncoder>& made);

inline constexpr char kMakeEncoderEntry[] = "kelvaro_make_encoder_v1";
