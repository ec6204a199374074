/*
 * Drives one encoder through the played sequence. The sequence is worked out first, its first
 * frame fixes the canvas, and then each frame goes from the store through one reused picture and
 * one reused pixel buffer into the encoder. An exception at any step before the commit leaves the
 * file uncommitted.
 */
#include "publish/export_spin.h"

#include <filesystem>

#include "publish/frame_encoder.h"
#include "publish/frame_pixels.h"
#include "publish/played_frames.h"

TExportResult ExportSpin(TBitmap360& store, const TSpinPosition& spin, TExportKind kind,
                         const TExportSettings& settings, TReplacingFile& file, const std::string& target,
                         const TExportProgress& progress, std::stop_token stop) {
  const std::vector<TPlayedFrame> played = PlayedFrames(spin, settings);
  if (played.empty()) throw EExportWrite(target + ": the spin has no frames");
  TPicture picture;
  // The reference returned is to the one shared picture, so the next call overwrites what it
  // shows.
  const auto show = [&](int index) -> const TBitmap& {
    store.SetCurrent(index);
    store.CopyCurrentTo(picture);
    return picture.Bitmap();
  };
  // The first frame played sets the canvas; a frame of another size is
  // centred on it, as the viewer centres a fitted frame.
  const TBitmap& first = show(played.front().Index);
  TEncoderSetup setup;
  setup.Target = target;
  // Read now, before the loop reuses the picture behind `first`. The first frame is fetched again
  // there.
  setup.Canvas = EncodedCanvas(kind, {first.Width(), first.Height()});
  setup.SecondsPerTurn = settings.SecondsPerTurn;
  setup.FramesPerRow = spin.FramesPerRow();
  setup.Quality = settings.Quality;
  const std::unique_ptr<TFrameEncoder> encoder = MakeFrameEncoder(kind, setup, file);

  TFramePixels pixels;
  const int total = int(played.size());
  for (int i = 0; i < total; ++i) {
    if (stop.stop_requested()) throw EAbort();
    CanvasPixels(show(played[std::size_t(i)].Index), setup.Canvas, encoder->Channels(), kViewerBackdrop, pixels);
    encoder->Add(pixels);
    if (progress) progress(i + 1, total);
  }
  // A stop asked during the last frame is still honoured here; after this the export runs to its
  // end.
  if (stop.stop_requested()) throw EAbort();
  // Finish must come before the commit, as the encoder may still hold frames or a trailer to
  // write.
  encoder->Finish();
  file.Commit();

  TExportResult result;
  result.Canvas = setup.Canvas;
  result.Frames = total;
  // With 36 frames a row at 4 s, a bounce plays 70 frames: 4 * 70 / 36, about 7.8 s.
  result.Seconds = settings.SecondsPerTurn * total / spin.FramesPerRow();
  std::error_code error;
  // The output is already in place, so a size that cannot be read leaves Bytes at 0 instead of
  // failing the export.
  const std::uintmax_t bytes = std::filesystem::file_size(target, error);
  if (!error) result.Bytes = std::int64_t(bytes);
  return result;
}
