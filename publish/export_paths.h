// An export of the spin at the paths given (a container, a folder, JPEG
// files), loaded again fitted to the export's box in a store of its own, so
// that a window showing the same spin keeps its frames as they are. Touches
// no window: it runs on any thread.
#pragma once

#include <stop_token>
#include <string>
#include <vector>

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
// a window that shows the spin said them when it loaded it.
TExportResult ExportPaths(const std::vector<std::string>& paths, const std::string& target,
                          const TExportSettings& settings = {}, const TExportPathsProgress& progress = {},
                          std::stop_token stop = {});
