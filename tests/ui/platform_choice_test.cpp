/*
 * Checks which window system is preferred for a given environment and that the preference is
 * written to the process environment. The parameterized test passes plain values to
 * PreferredPlatform, while the last test changes real variables and calls PreferPlaceableWindows.
 * ScopedEnvironment puts those variables back after each block, so the order of the tests does not
 * matter.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/platform_choice.h"

namespace {

struct ChoiceCase {
  const char* what;
  // In order: the platform the user chose, the Wayland display and the X11 display. An empty
  // string stands for a variable with no value.
  TWindowSystemEnvironment environment;
  // Empty when the choice is left as it is.
  std::string expected;
};
// GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.what; }

class PlatformChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(PlatformChoiceTest, X11WhereWaylandAlsoOffersIt) {
  EXPECT_EQ(PreferredPlatform(GetParam().environment), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Environments, PlatformChoiceTest,
                         ::testing::Values(ChoiceCase{"WaylandWithXWayland", {"", "wayland-0", ":0"}, "xcb"},
                                           ChoiceCase{"X11Only", {"", "", ":0"}, ""},
                                           ChoiceCase{"WaylandWithoutXWayland", {"", "wayland-0", ""}, ""},
                                           ChoiceCase{"NoDisplayAtAll", {"", "", ""}, ""},
                                           ChoiceCase{"UserChoseWayland", {"wayland", "wayland-0", ":0"}, ""},
                                           ChoiceCase{"UserChoseOffscreen", {"offscreen", "wayland-0", ":0"}, ""},
                                           ChoiceCase{"UserChoseXcb", {"xcb", "", ":1"}, ""}),
                         [](const auto& info) { return std::string(info.param.what); });

// Sets variables for one test and puts back what they held.
class ScopedEnvironment {
 public:
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    // The old value is copied into a string because the pointer from getenv may not outlive the
    // change below. An empty optional marks a variable that was not set, which differs from one
    // set to an empty string.
    FSaved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnvironment() {
    // Going backwards matters when one name was set twice: the oldest value is then restored last.
    for (auto it = FSaved.rbegin(); it != FSaved.rend(); ++it) {
      if (it->second)
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        ::unsetenv(it->first.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

TEST(PreferPlaceableWindows, SetsTheProcessEnvironmentOnlyWhenNothingWasChosen) {
  {
    ScopedEnvironment env;
    // Also needed for the cleanup: it records the variable, so the value that
    // PreferPlaceableWindows writes is gone again after the block.
    env.Set("QT_QPA_PLATFORM", nullptr);
    env.Set("WAYLAND_DISPLAY", "wayland-0");
    env.Set("DISPLAY", ":0");
    PreferPlaceableWindows();
    ASSERT_NE(std::getenv("QT_QPA_PLATFORM"), nullptr);
    EXPECT_STREQ(std::getenv("QT_QPA_PLATFORM"), "xcb");
  }
  {
    ScopedEnvironment env;
    env.Set("QT_QPA_PLATFORM", "wayland");
    env.Set("WAYLAND_DISPLAY", "wayland-0");
    env.Set("DISPLAY", ":0");
    PreferPlaceableWindows();
    EXPECT_STREQ(std::getenv("QT_QPA_PLATFORM"), "wayland");
  }
  {
    ScopedEnvironment env;
    env.Set("QT_QPA_PLATFORM", nullptr);
    env.Set("WAYLAND_DISPLAY", nullptr);
    env.Set("DISPLAY", ":0");
    PreferPlaceableWindows();
    EXPECT_EQ(std::getenv("QT_QPA_PLATFORM"), nullptr);
  }
}

}  // namespace
