/*
 * Runs a whole export from paths to finished output. The output object settles the kind and opens
 * the file or folder, the spin object loads the frames into its own store at the box that kind
 * wants, and Write hands both to the web page or the encoder path. Failures travel as exceptions,
 * and the destructors of the two objects clear up.
 */
#include "publish/export_paths.h"

#include "publish/encoder_module.h"
#include "publish/web_names.h"
#include "publish/web_page.h"

TExportResult ExportPaths(const std::vector<std::string>& paths, const std::string& target,
                          const TExportSettings& settings, const TExportPathsProgress& progress, std::stop_token stop) {
  // Made first because the box the spin is loaded at depends on the kind.
  TExportOutput output(target);
  TSpinToExport spin(paths, output.Box(settings), progress.Loaded, stop);
  return output.Write(spin, settings, progress.Encoded, stop);
}

TSpinToExport::TSpinToExport(const std::vector<std::string>& paths, TFrameSize box, const TExportProgress& loaded,
                             std::stop_token stop)
    : FName(paths.empty() ? std::string() : WebSpinName(paths.front())) {
  FStore.SetFitBox(box.Width, box.Height);
  FStore.OnWarning = [](const std::string&) {};
  CheckPathsOpen(paths);
  FSource = OpenFrameSource(paths);
  // Captures the constructor's arguments by reference, so it must not outlive the constructor: it
  // is cleared after the load. Throwing from it is how a stop ends the load between two frames.
  FStore.OnImageLoaded = [&](TObject*) {
    if (stop.stop_requested()) throw EAbort();
    if (loaded) loaded(FStore.Current() + 1, FStore.Count());
  };
  FStore.LoadFrom(*FSource);
  FStore.OnImageLoaded = nullptr;
}

TExportOutput::TExportOutput(std::string target) : FTarget(std::move(target)), FKind(ExportKindOf(FTarget)) {
  if (FKind == TExportKind::WebPage) {
    FFolder.emplace(FTarget, kWebPageFile);
  } else {
    // The module is not used yet: asking for it here makes a failed load show before the output
    // file is opened.
    EncodersFor(FKind);
    FFile.emplace(FTarget);
  }
}

TFrameSize TExportOutput::Box(const TExportSettings& settings) const {
  // The width alone decides, so a box of width 0 counts as none given whatever its height.
  return settings.Box.Width > 0 ? settings.Box : DefaultExportBox(FKind);
}

TExportResult TExportOutput::Write(TSpinToExport& spin, const TExportSettings& settings, const TExportProgress& encoded,
                                   std::stop_token stop) {
  const TSpinPosition position(spin.FStore.Count(), spin.FSource->Layout());
  // The constructor filled either the folder or the file by the kind, so without a folder the file
  // is there to dereference.
  if (FFolder) return ExportWebPage(spin.FStore, position, *spin.FSource, settings, *FFolder, spin.FName, encoded);
  return ExportSpin(spin.FStore, position, FKind, settings, *FFile, FTarget, encoded, stop);
}
