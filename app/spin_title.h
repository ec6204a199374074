// The window's title for a spin the user opened.
#pragma once

#include <string>
#include <vector>

// Names the first path (a folder by its own name), and how many more follow.
std::string SpinTitle(const std::vector<std::string>& paths);
