// The stage's export of the spin it shows: the spin's paths loaded again and
// written on a thread of its own, so that the stage keeps turning meanwhile
// and its own frames stay as they are. What the export has to say comes to
// the event thread as a line of text.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "publish/export_paths.h"

class TStageExport {
 public:
  // On the event thread: `progress` with "Exporting 12/36" while it runs,
  // then `ended` once with what became of it, in one line ("Exported
  // spin.mp4", "Export cancelled", "Export failed: " and the cause naming the
  // file). `onEncoded`, when given, runs on the export's thread after each
  // frame encoded.
  TStageExport(std::vector<std::string> paths, std::string target, TExportSettings settings,
               std::function<void(const std::string&)> progress, std::function<void(const std::string&)> ended,
               TExportProgress onEncoded = {});
  // Stops the export and waits for its thread; nothing of the output stays
  // and neither callback runs after.
  ~TStageExport();
  TStageExport(const TStageExport&) = delete;
  TStageExport& operator=(const TStageExport&) = delete;

  // Asks the export to stop at its next frame.
  void Cancel();
  // Until the thread has ended, its last line handed to the event thread.
  void Wait();

 private:
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);  // the callbacks' guard
  std::jthread FThread;
};
