// The display's colour profile as a colour manager sets it on a real X
// server: the bytes of the root window's _ICC_PROFILE, and none before.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

// Qt before Xlib, whose macros (Status, Bool) Qt's headers would take.
#include <QGuiApplication>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "platform/ui/display_profile.h"
#include "tests/support/colour_profiles.h"

TEST(DisplayProfile, IsTheRootWindowsICCProfileOnceAColourManagerSetsIt) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  QGuiApplication application(argc, argv);
  EXPECT_TRUE(DisplayColourProfile().empty()) << "no colour manager has set one";

  // What a colour manager does: the profile's bytes on the root window.
  const std::unique_ptr<Display, decltype(&XCloseDisplay)> display(XOpenDisplay(nullptr), &XCloseDisplay);
  ASSERT_TRUE(display);
  const TBytes profile = AdobeRGBProfile();
  XChangeProperty(display.get(), DefaultRootWindow(display.get()), XInternAtom(display.get(), "_ICC_PROFILE", False),
                  XA_CARDINAL, 8, PropModeReplace, profile.data(), int(profile.size()));
  XSync(display.get(), False);
  EXPECT_EQ(DisplayColourProfile(), profile);
}
