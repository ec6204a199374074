/*
 * Sets QT_QPA_PLATFORM to xcb when the environment names both a Wayland and an X11 display but no
 * plugin, and otherwise leaves it alone.
 */
#include "platform/ui/platform_choice.h"

#include <cstdlib>

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  // getenv gives null for an unset variable, which std::string cannot be built from.
  return value ? value : "";
}

}  // namespace

std::string PreferredPlatform(const TWindowSystemEnvironment& environment) {
  // Qt, too, takes an empty QT_QPA_PLATFORM for none.
  if (!environment.QtPlatform.empty()) return {};
  if (environment.WaylandDisplay.empty() || environment.X11Display.empty()) return {};
  return "xcb";
}

void PreferPlaceableWindows() {
  std::string platform =
      PreferredPlatform({Variable("QT_QPA_PLATFORM"), Variable("WAYLAND_DISPLAY"), Variable("DISPLAY")});
  if (!platform.empty()) ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
}
