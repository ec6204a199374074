// Which window-system plugin Qt starts on. Under Wayland a window cannot place
// itself: centring, the credits window's offset from the main window and the
// move by the skin all need X11, which XWayland gives the program.
#pragma once

#include <string>

// The variables the choice reads; an unset variable is empty.
struct TWindowSystemEnvironment {
  std::string QtPlatform;      // QT_QPA_PLATFORM: the user's own choice
  std::string WaylandDisplay;  // WAYLAND_DISPLAY
  std::string X11Display;      // DISPLAY
};

// "xcb" on a Wayland desktop that also offers X11, when the user has chosen
// no plugin; otherwise empty: Qt's own choice stands.
std::string PreferredPlatform(const TWindowSystemEnvironment& environment);

// Reads the process environment and sets QT_QPA_PLATFORM to the preferred
// plugin, if any. Call before the application is initialised.
void PreferPlaceableWindows();
