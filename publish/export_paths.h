// An export of the spin at the paths given (a container, a folder, JPEG
// files), loaded again fitted to the export's box in a store of its own, so
// that a window showing the same spin keeps its frames as they are. Touches
// no window: it runs on any thread.
#pragma once

#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "img360/frame_source.h"
#include "platform/core/replacing_folder.h"
#include "publish/export_spin.h"

struct TExportPathsProgress {
  TExportProgress Loaded;   // after each frame stored
  TExportProgress Encoded;  // after each frame encoded
};

// Writes the spin to `target`, the kind by its name's ending (a name of none
// of the kinds: a folder holding a web page, not stoppable once encoding). The failure of
// the output, the load or the encoder raises its exception (the load's as
// the load raises it, LoadFailureText words it); EAbort when `stop` is asked
// first. Nothing of the output stays then. The load's warnings are dropped:
// a window that shows the spin said them when it loaded it. The steps below
// in order: the output made, the spin loaded, the output written.
TExportResult ExportPaths(const std::vector<std::string>& paths, const std::string& target,
                          const TExportSettings& settings = {}, const TExportPathsProgress& progress = {},
                          std::stop_token stop = {});

// The spin at the paths, loaded fitted to `box` as the viewer loads it, its
// warnings dropped; the load's exception as the load raises it, EAbort when
// `stop` is asked between frames.
class TSpinToExport {
 public:
  TSpinToExport(const std::vector<std::string>& paths, TFrameSize box, const TExportProgress& loaded = {},
                std::stop_token stop = {});

 private:
  friend class TExportOutput;
  TBitmap360 FStore{nullptr};
  std::unique_ptr<TFrameSource> FSource;
  std::string FName;  // the spin's, for a web page's files
};

// Where an export writes, made before the spin is loaded so that encoders that
// cannot be loaded, or a folder that cannot take the output, are said first.
class TExportOutput {
 public:
  explicit TExportOutput(std::string target);
  TExportKind Kind() const { return FKind; }
  // The box the spin is fitted to: the settings' or the kind's.
  TFrameSize Box(const TExportSettings& settings) const;
  // Encodes the loaded spin and puts the output in place (ExportSpin,
  // ExportWebPage, whose failures pass on).
  TExportResult Write(TSpinToExport& spin, const TExportSettings& settings, const TExportProgress& encoded = {},
                      std::stop_token stop = {});

 private:
  std::string FTarget;
  TExportKind FKind;
  std::optional<TReplacingFile> FFile;
  std::optional<TReplacingFolder> FFolder;
};
