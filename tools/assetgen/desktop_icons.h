// The program's icon for desktops: the freedesktop hicolor sizes as PNG files.
#pragma once

#include <filesystem>

// Writes <hicolor>/<N>x<N>/apps/<name>.png for N = 16, 32, 48, 64, 128, 256:
// 16 and 32 are the deepest images of those sizes in the program's icon file,
// the larger ones are the icon drawn at their size.
void SaveDesktopIcons(const std::filesystem::path& iconFile, const std::filesystem::path& hicolor, const char* name);
