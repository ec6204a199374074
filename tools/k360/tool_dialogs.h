// How the tool shows what the store and the codec would put in message boxes:
// as lines on standard error, or, for warnings met while frames decode, kept
// for the command to say which frame they belong to.
#pragma once

#include <string>
#include <vector>

#include "platform/core/dialogs.h"

// Writes every box as "k360: text" on standard error; the carriage returns
// that break a box's lines become line feeds.
void ToolDialogSink(const TDialogRequest& request);

// While it lives, warning boxes are kept instead of written; other boxes still
// go to standard error.
class TWarningCollector {
 public:
  TWarningCollector();
  ~TWarningCollector();
  TWarningCollector(const TWarningCollector&) = delete;
  TWarningCollector& operator=(const TWarningCollector&) = delete;

  // The warnings kept since the last call.
  std::vector<std::string> Take();

 private:
  std::vector<std::string> FWarnings;
  TDialogSink FPrevious;
};
