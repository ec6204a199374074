/*
 * Turns each message call into a request and hands it to one replaceable sink, kept with the title
 * in function-local statics that are built on first use. The call returns when the sink does.
 */
#include "platform/core/dialogs.h"

#include <cstdio>

namespace {

TDialogSink& CurrentSink() {
  static TDialogSink sink = StderrDialogSink;
  return sink;
}

std::string& Title() {
  static std::string title;
  return title;
}

void Show(TDialogKind kind, std::string caption, const std::string& text) {
  TDialogSink sink = CurrentSink();  // a sink may replace itself while it runs
  // With an empty sink installed the message is dropped.
  if (sink) sink(TDialogRequest{kind, std::move(caption), text});
}

}  // namespace

TDialogSink SetDialogSink(TDialogSink sink) {
  // The moved-from sink has no specified content, so the next line must assign it at once.
  TDialogSink previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

void StderrDialogSink(const TDialogRequest& request) {
  std::fprintf(stderr, "%s: %s\n", request.Caption.c_str(), request.Text.c_str());
}

const std::string& ApplicationTitle() { return Title(); }
void SetApplicationTitle(std::string title) { Title() = std::move(title); }

void ShowMessage(const std::string& text) { Show(TDialogKind::Plain, ApplicationTitle(), text); }
void ShowWarning(const std::string& text) { Show(TDialogKind::Warning, "Warning", text); }
void ShowError(const std::string& text) { Show(TDialogKind::Error, ApplicationTitle(), text); }
