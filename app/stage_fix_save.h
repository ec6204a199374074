// The spin shown written corrected as the stage previews it, on a thread of
// its own: its paths read again and every frame moved and levelled as the
// look found, into NAME-fixed.360 beside it, which replaces a file of that
// name only when whole.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "retouch/spin_findings.h"

class TStageFixSave {
 public:
  // `ended` on the event thread, once: "Saved NAME-fixed.360", "Save
  // cancelled", or "Save failed: " and the cause naming the file.
  // `onWritten`, when given, runs on the save's threads after each frame
  // is in the file.
  TStageFixSave(std::vector<std::string> paths, std::shared_ptr<const std::vector<TRowFindings>> rows,
                std::string target, std::function<void(const std::string&)> ended, TLookProgress onWritten = {});
  // Cancels, and waits only for the frame being written to end; `ended`
  // does not run after.
  ~TStageFixSave();
  TStageFixSave(const TStageFixSave&) = delete;
  TStageFixSave& operator=(const TStageFixSave&) = delete;

  // Stops the save before its next frame: nothing of the file stays, and a
  // file of that name is left as it was.
  void Cancel();
  // Until the thread has ended, its last word handed to the event thread.
  void Wait();

 private:
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);  // the callback's guard
  std::jthread FThread;
};

// NAME-fixed.360 beside the spin opened from `spinPath`.
std::string FixedSpinPath(const std::string& spinPath);
