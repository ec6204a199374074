#include "publish/export_paths.h"

#include "img360/frame_source.h"

TExportResult ExportPaths(const std::vector<std::string>& paths, const std::string& target,
                          const TExportSettings& settings, const TExportPathsProgress& progress, std::stop_token stop) {
  const TExportKind kind = ExportKindOf(target);
  if (kind == TExportKind::WebPage)
    throw EExportSetting(target + ": not a kind export writes: name a .mp4, .webm, .webp or .gif file");
  // Made first: a folder that cannot take the output is said before the load.
  TReplacingFile file(target);
  TBitmap360 store(nullptr);
  const TFrameSize box = settings.Box.Width > 0 ? settings.Box : DefaultExportBox(kind);
  store.SetFitBox(box.Width, box.Height);
  store.OnWarning = [](const std::string&) {};
  CheckPathsOpen(paths);
  const std::unique_ptr<TFrameSource> source = OpenFrameSource(paths);
  store.OnImageLoaded = [&](TObject*) {
    if (stop.stop_requested()) throw EAbort();
    if (progress.Loaded) progress.Loaded(store.Current() + 1, store.Count());
  };
  store.LoadFrom(*source);
  store.OnImageLoaded = nullptr;
  return ExportSpin(store, TSpinPosition(store.Count(), source->Layout()), kind, settings, file, target,
                    progress.Encoded, stop);
}
