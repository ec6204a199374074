// Modal message dialogs through one replaceable sink, so that layers without
// a window system can show them: the UI installs message boxes, command-line
// tools write to standard error, tests record what would have been shown.
#pragma once

#include <functional>
#include <string>

enum class TDialogKind { Plain, Warning, Error };

struct TDialogRequest {
  TDialogKind Kind = TDialogKind::Plain;
  std::string Caption;
  std::string Text;
};

// Returns when the user has closed the dialog.
using TDialogSink = std::function<void(const TDialogRequest&)>;

// Installs a sink and returns the one it replaces.
TDialogSink SetDialogSink(TDialogSink sink);

// Writes "caption: text" to standard error; the sink until another is set.
void StderrDialogSink(const TDialogRequest& request);

// The application's title: the caption of its plain and error boxes.
const std::string& ApplicationTitle();
void SetApplicationTitle(std::string title);

// The plain message box: no icon, one OK button, the application title as caption.
void ShowMessage(const std::string& text);
// The warning box: caption "Warning", warning icon, one "OK" button.
void ShowWarning(const std::string& text);
// The error box: the application title as caption, error icon.
void ShowError(const std::string& text);
