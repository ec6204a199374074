// Records the dialogs that would have been shown, instead of showing them.
#pragma once

#include <vector>

#include "platform/core/dialogs.h"

class RecordingDialogs {
 public:
  RecordingDialogs();
  ~RecordingDialogs();
  RecordingDialogs(const RecordingDialogs&) = delete;
  RecordingDialogs& operator=(const RecordingDialogs&) = delete;

  std::vector<TDialogRequest> Shown;

 private:
  TDialogSink FPrevious;
};
