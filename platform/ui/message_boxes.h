// The dialog sink that shows Qt message boxes.
#pragma once

#include "platform/core/dialogs.h"

// Plain: no icon, one OK button, centred on the screen. Warning: warning
// icon, "OK". Error: error icon. The caption is the request's.
void QtDialogSink(const TDialogRequest& request);
