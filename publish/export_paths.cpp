#include "publish/export_paths.h"

#include <optional>

#include "img360/frame_source.h"
#include "publish/encoder_module.h"
#include "publish/web_names.h"
#include "publish/web_page.h"

TExportResult ExportPaths(const std::vector<std::string>& paths, const std::string& target,
                          const TExportSettings& settings, const TExportPathsProgress& progress, std::stop_token stop) {
  const TExportKind kind = ExportKindOf(target);
  // The encoders loaded first, the output made next: a missing module or a
  // folder that cannot take the output is said before the load.
  if (kind != TExportKind::WebPage) EncodersFor(kind);
  std::optional<TReplacingFile> file;
  std::optional<TReplacingFolder> folder;
  if (kind == TExportKind::WebPage)
    folder.emplace(target, kWebPageFile);
  else
    file.emplace(target);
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
  const TSpinPosition spin(store.Count(), source->Layout());
  if (folder)
    return ExportWebPage(store, spin, *source, settings, *folder, WebSpinName(paths.front()), progress.Encoded);
  return ExportSpin(store, spin, kind, settings, *file, target, progress.Encoded, stop);
}
