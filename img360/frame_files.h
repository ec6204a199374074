// The JPEG files a folder holds, as frames of one turn: in the order people
// number them, the same for the viewer and for k360 pack.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A name ending in .jpg or .jpeg, in any case.
bool IsJPEGName(const std::filesystem::path& path);

// The regular files of the folder with a JPEG name, as paths under it, in
// natural order of their names; other files and subfolders are skipped. An
// empty list when there are none; a folder that cannot be read raises
// std::filesystem::filesystem_error.
std::vector<std::string> FolderFrameFiles(const std::string& folder);
