// One encoder per kind of export: it takes the played frames in order, each
// on the export's canvas, and writes the whole file when finished.
#pragma once

#include <memory>
#include <string>

#include "img360/fit_size.h"
#include "platform/core/exceptions.h"
#include "platform/core/replacing_file.h"
#include "publish/export_kind.h"
#include "publish/frame_pixels.h"

struct TEncoderSetup {
  std::string Target;  // the output's name, for messages
  TFrameSize Canvas;
  double SecondsPerTurn = 4;
  int FramesPerRow = 1;  // a frame shows for SecondsPerTurn / FramesPerRow
  int Quality = 80;      // 1 to 100
};

// An encoder or the disk refused the output: the message names the target
// and says why ("out.mp4: cannot write: No space left on device").
class EExportWrite : public Exception {
 public:
  using Exception::Exception;
};

class TFrameEncoder {
 public:
  virtual ~TFrameEncoder() = default;
  // The channels of the pixels it takes: 3 (RGB) or 4 (RGBA).
  virtual int Channels() const = 0;
  // The next frame, of the canvas's size.
  virtual void Add(const TFramePixels& pixels) = 0;
  // Writes what is left; the file is then whole. EExportWrite on failure.
  virtual void Finish() = 0;
};

// The encoder of the kind, writing into the file (by its temporary's name or
// its stream, as the library writes), made by the encoder module
// (encoder_module.h); EExportWrite when the module cannot be loaded.
std::unique_ptr<TFrameEncoder> MakeFrameEncoder(TExportKind kind, const TEncoderSetup& setup, TReplacingFile& file);
