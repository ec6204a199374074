/*
 * Routes dialog requests to standard error as lines of text, and lets a scoped collector take over
 * the sink, keep the warnings and pass other requests to the sink it replaced.
 */
#include "tools/k360/tool_dialogs.h"

#include <algorithm>
#include <cstdio>

void ToolDialogSink(const TDialogRequest& request) {
  std::string text = request.Text;
  std::replace(text.begin(), text.end(), '\r', '\n');
  const char* kind = request.Kind == TDialogKind::Warning ? "warning: " : "";
  std::fprintf(stderr, "k360: %s%s\n", kind, text.c_str());
}

TWarningCollector::TWarningCollector()
    : FPrevious(SetDialogSink([this](const TDialogRequest& request) {
        if (request.Kind == TDialogKind::Warning) {
          FWarnings.push_back(request.Text);
        } else if (FPrevious) {
          FPrevious(request);
        }
      })) {}

// Hands the earlier sink back, so nested collectors must end in the reverse order of their
// creation.
TWarningCollector::~TWarningCollector() { SetDialogSink(std::move(FPrevious)); }

std::vector<std::string> TWarningCollector::Take() {
  std::vector<std::string> taken;
  taken.swap(FWarnings);
  return taken;
}
