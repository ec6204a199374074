// Windows the window system destroys from outside the program: another
// client's XDestroyWindow (`xdotool windowclose`, a window manager killing
// one). Qt takes no notice, so the form would stay open with nothing on the
// screen, and the process with it for ever.
#pragma once

#include <memory>

class QAbstractNativeEventFilter;

// Watches the application's X11 connection (on other platforms it sees
// nothing): a form whose window is destroyed lets go of it and closes, as
// the user closing it would, so the process ends with its last window. The
// watch lasts as long as the object returned.
std::unique_ptr<QAbstractNativeEventFilter> WatchForDestroyedWindows();
