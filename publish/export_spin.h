// Writes a loaded spin as a video or an animated image: the played frames
// taken from the store in order (each decoded once, by the load), laid on one
// canvas and handed to the kind's encoder, into a file that replaces the
// output only when it is whole.
#pragma once

#include <cstdint>
#include <functional>
#include <stop_token>

#include "img360/bitmap360.h"
#include "img360/spin_position.h"
#include "platform/core/replacing_file.h"
#include "publish/export_kind.h"
#include "publish/export_settings.h"

struct TExportResult {
  TFrameSize Canvas;
  int Frames = 0;
  double Seconds = 0;      // how long it plays (once, for a looping image)
  std::int64_t Bytes = 0;  // of the file written
};

// After each frame encoded: how many are, of how many.
using TExportProgress = std::function<void(int done, int total)>;

// Encodes the store's frames as the settings play them (`spin` says the
// rows, the start row and the direction) into `file`, named `target` in
// messages, and commits it. EExportSetting for a row the spin does not have,
// EExportWrite when the encoder or the disk refuses, EAbort when `stop` is
// asked before the last frame is encoded; the file is then left uncommitted,
// so that nothing of it stays.
TExportResult ExportSpin(TBitmap360& store, const TSpinPosition& spin, TExportKind kind,
                         const TExportSettings& settings, TReplacingFile& file, const std::string& target,
                         const TExportProgress& progress = {}, std::stop_token stop = {});
