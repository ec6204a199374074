/*
 * Refuses the web page kind before the encoder module is asked for, and leaves the other kinds to
 * it.
 */
#include "publish/frame_encoder.h"

#include "publish/encoder_module.h"

std::unique_ptr<TFrameEncoder> MakeFrameEncoder(TExportKind kind, const TEncoderSetup& setup, TReplacingFile& file) {
  if (kind == TExportKind::WebPage)
    throw EExportWrite(setup.Target + ": cannot write a web page yet: name a .mp4, .webm, .webp or .gif file");
  return EncodersFor(kind).Make(kind, setup, file);
}
