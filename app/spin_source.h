// What the user opens, by command line, drop or open dialog, turned into what
// the frame store loads: one .360 container, or JPEG files in natural order.
#pragma once

#include <string>
#include <vector>

struct TSpinSource {
  bool Container = false;  // Files holds the one container
  std::vector<std::string> Files;
};

// A single path may be a .360 container (by its name), a JPEG file (by its
// name or its first bytes) or a folder (its JPEG files; others are skipped).
// Several paths may be JPEG files and folders, which play in natural order of
// their paths, each folder's files in natural order in its place. A path that
// does not exist or cannot be read shows the store's message for a file that
// cannot be opened and raises EAbort; anything else that cannot be played (a
// folder with no JPEG file, a file that is neither, a container among other
// paths, no path at all) raises an Exception that says so.
TSpinSource ResolveSpin(const std::vector<std::string>& paths);

// The window's title for a spin opened from the paths.
std::string SpinTitle(const std::vector<std::string>& paths);
